/*
 * Alternates two moves by a counter and adds a status card with one of them.
 */
#include "fight/enemies/Monodrome.h"

void Monodrome::DescribeFields(Fields& fields) {
    fields.moves = {{"slash", &slash}, {"stab", &stab}};
    fields.cards = {{"wound", &wound}};
}

void Monodrome::DecideNextIntention() {
    const int c = CounterOnC();
    SetNextAttack(c % 2 == 0 ? slash : stab);
}

void Monodrome::PlayAdditionalEffects() {
    // Only stab adds the card; slash has no additional effect.
    if (IsNextMove(stab)) AddStatusCard(wound, "wound");
}
