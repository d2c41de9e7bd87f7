/*
 * Works out a player card's armour and what a combatant keeps at a reset, each by passing one
 * state struct through an ordered table of steps. Both steps of a card line can apply, so their
 * order changes the result. In a reset the first step that applies decides alone.
 */
#include "fight/rules/Armour.h"

#include "content/RelicType.h"
#include "fight/PlayerRelics.h"
#include "fight/rules/Pipeline.h"
#include "fight/rules/Reads.h"

namespace rules::Armour {
namespace {

using T = BuffDebuffType;

struct Gain {
    int armour = 0;
    const Character* player = nullptr;
    bool done = false;
};

// Adding comes before scaling: 8 with TOUGHNESS 4 and FRAGILE makes 12, then 9; the other order
// would make 10.
constexpr std::array<Point<Gain>, 2> kCardLine{{
    {"TOUGHNESS adds X", [](Gain& g) { g.armour += SeenIfNonZero(T::TOUGHNESS, StatusX(g.player, T::TOUGHNESS)); }},
    {"FRAGILE x0.75", [](Gain& g) { if (HasStatus(g.player, T::FRAGILE)) g.armour = Truncate(g.armour, 0.75f); }},
}};

struct Reset {
    Character* holder = nullptr;
    std::optional<int> kept = std::nullopt;  // nullopt: untouched
    // Set by a step that settles the outcome, so that the closing step does not overwrite kept
    // with 0.
    bool done = false;
};

constexpr std::array<Point<Reset>, 4> kReset{{
    {"HOARDER keeps it all",
     [](Reset& r) {
         if (!r.holder->isPlayer) return;
         CharacterBuffDebuff* hoarder = r.holder->GetBuffDebuffFromType(T::HOARDER);
         if (!hoarder) return;
         statuses::MarkSeen(T::HOARDER);
         hoarder->Proc();
         r.kept = std::nullopt;
         r.done = true;
     }},
    {"DRAGONHELM keeps half",
     [](Reset& r) {
         if (!r.holder->isPlayer || !PlayerRelics::PlayerHas(RelicType::DRAGONHELM)) return;
         // Integer division rounds down: 7 armour leaves 3.
         r.kept = r.holder->currentArmour / 2;
         r.done = true;
     }},
    {"Warforged keeps it",
     [](Reset& r) {
         if (r.holder->creatureName != "Warforged") return;
         r.kept = std::nullopt;
         r.done = true;
     }},
    {"else 0", [](Reset& r) { r.kept = 0; }},
}};

}  // namespace

int CardLine(int lineValue, const Character* player) {
    Gain gain{.armour = lineValue, .player = player};
    Run(kCardLine, gain);
    return gain.armour;
}

std::optional<int> AfterReset(Character& holder) {
    Reset reset{.holder = &holder};
    Run(kReset, reset);
    return reset.kept;
}

}  // namespace rules::Armour
