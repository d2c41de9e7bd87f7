/*
 * Scales a heal of the player through two steps, the second working on what the first left.
 */
#include "fight/rules/Healing.h"

#include "content/RelicType.h"
#include "fight/Character.h"
#include "fight/PlayerRelics.h"
#include "fight/rules/Pipeline.h"

namespace rules::Healing {
namespace {

struct Heal {
    int amount = 0;
    const Character* player = nullptr;
    bool done = false;
};

// With both steps active a heal of 10 becomes 6, then 9.
constexpr std::array<Point<Heal>, 2> kPlayerHeal{{
    {"LESSHEAL x0.666", [](Heal& h) { if (h.player->IsLessHealChallengeOn()) h.amount = Truncate(h.amount, 0.666f); }},
    {"POMEGRANATE x1.5",
     [](Heal& h) {
         if (!h.player->IsInEncounter() || !PlayerRelics::PlayerHas(RelicType::POMEGRANATE)) return;
         // The proc is part of the calculation, so PlayerHeal should run once for each heal that
         // really happens.
         PlayerRelics::Current()->Proc(RelicType::POMEGRANATE);
         h.amount = Truncate(h.amount, 1.5f);
     }},
}};

}  // namespace

int PlayerHeal(int amount, const Character& player) {
    Heal heal{.amount = amount, .player = &player};
    Run(kPlayerHeal, heal);
    return heal.amount;
}

}  // namespace rules::Healing
