/*
 * Lists two moves by name and picks between them from a counter.
 */
#include "fight/enemies/FlyingSkull.h"

void FlyingSkull::DescribeFields(Fields& fields) { fields.moves = {{"scratch", &scratch}, {"sonicScream", &sonicScream}}; }

void FlyingSkull::DecideNextIntention() {
    const int n = CounterOnN();
    // Counts 1 to 3 scratch, 4 screams, 5 scratches again.
    SetNextAttack(n % 4 == 0 ? sonicScream : scratch);
}
