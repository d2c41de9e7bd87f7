#pragma once
// Checks that a fight is in a sound state; the checked mode runs it after every effect-queue item
// and every frame. Each broken rule is reported as one line of text.
#include <set>
#include <string>
#include <vector>

namespace eng { class Engine; }

class FightInvariants {
public:
    explicit FightInvariants(eng::Engine& engine) : engine_(engine) {}

    // Health within 0 and the maximum; armour within 0 and 999; every status X within -999 and
    // 999; the lock never negative; every card of the run deck in exactly one place (draw pile,
    // hand, discard pile, played, or gone for the fight: depleted or a used passive).
    std::vector<std::string> Check();

    // The lock is back to 0 whenever the board is idle (checked between the player's moves).
    std::vector<std::string> CheckIdle() const;

private:
    eng::Engine& engine_;
    std::set<int> gone_;  // run-deck cards that left the fight (their objects fade and vanish)
};
