/*
 * Finds the mana after a refill from two alternatives, where the first that applies decides.
 */
#include "fight/rules/Mana.h"

#include "content/RelicType.h"
#include "fight/PlayerRelics.h"
#include "fight/rules/Pipeline.h"

namespace rules::Mana {
namespace {

struct Refilled {
    int mana = 0;
    int maxMana = 0;
    bool done = false;
};

constexpr std::array<Point<Refilled>, 2> kRefill{{
    {"PIPE carries the rest over",
     [](Refilled& r) {
         if (!PlayerRelics::PlayerHas(RelicType::PIPE)) return;
         r.mana += r.maxMana;
         // Without this the next step would overwrite the sum: 2 left with a maximum of 3 makes 5
         // with PIPE, otherwise 3.
         r.done = true;
     }},
    {"else the maximum", [](Refilled& r) { r.mana = r.maxMana; }},
}};

}  // namespace

int Refill(int currentMana, int maxMana) {
    Refilled refilled{.mana = currentMana, .maxMana = maxMana};
    Run(kRefill, refilled);
    return refilled.mana;
}

}  // namespace rules::Mana
