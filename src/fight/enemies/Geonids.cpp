/*
 * Both enemies choose their next move from CounterOnC alone, so neither stores its place in the
 * pattern.
 */
#include "fight/enemies/Geonids.h"

void BlueGeonid::DescribeFields(Fields& fields) { fields.moves = {{"hook", &hook}, {"strike", &strike}}; }

void BlueGeonid::DecideNextIntention() {
    const int c = CounterOnC();
    SetNextAttack(c % 2 == 0 ? hook : strike);
}

void YellowGeonid::DescribeFields(Fields& fields) { fields.moves = {{"strike", &strike}, {"lash", &lash}}; }

void YellowGeonid::DecideNextIntention() {
    const int c = CounterOnC();
    // Counts 0, 1, 2, 3 give strike, strike, lash, strike.
    SetNextAttack(c % 3 == 2 ? lash : strike);
}
