/*
 * Computes what a hit is worth on the attacker's side by passing a state struct through an ordered
 * table of steps, one table for player cards and one for enemy moves. Card hits are truncated as
 * they go, while enemy moves gather their multipliers and truncate once at the end. Both
 * SlimeStrength overloads rest on the one formula that takes the player as an argument.
 */
#include "fight/rules/DamageDealt.h"

#include "content/RelicType.h"
#include "core/TuningValues.h"
#include "fight/CharacterBuffDebuff.h"
#include "fight/PlayerManager.h"
#include "fight/PlayerRelics.h"
#include "fight/rules/Pipeline.h"
#include "fight/rules/Reads.h"
#include "fight/statuses/StatusTable.h"

#include <algorithm>

namespace rules::DamageDealt {
namespace {

using T = BuffDebuffType;

struct CardHit {
    int damage = 0;
    const Character* player = nullptr;
    bool done = false;
};

constexpr std::array<Point<CardHit>, 2> kCardHit{{
    {"POWER adds X", [](CardHit& h) { h.damage += SeenIfNonZero(T::POWER, StatusX(h.player, T::POWER)); }},
    {"WEAK x0.75", [](CardHit& h) { if (HasStatus(h.player, T::WEAK)) h.damage = Truncate(h.damage, 0.75f); }},
}};

struct MoveHit {
    int value = 0;       // the move's value, then + POWER
    // Gathering the multipliers avoids rounding between them: 10 with WEAK and DIAMONDBODY is
    // 6.375, cut to 6 at a tuning multiplier of 1, where cutting after each step would give 7,
    // then 5.
    float factor = 1.0f; // the multipliers, applied to value at the end
    const Character* enemy = nullptr;
    const Character* player = nullptr;
    bool done = false;
};

constexpr std::array<Point<MoveHit>, 4> kEnemyMove{{
    {"INVINCIBLE on the player",
     [](MoveHit& h) {
         if (!HasStatus(h.player, T::INVINCIBLE)) return;
         h.value = 0;
         // Ends the run, so that POWER cannot lift the 0 again.
         h.done = true;
     }},
    {"POWER adds X", [](MoveHit& h) { h.value += SeenIfNonZero(T::POWER, StatusX(h.enemy, T::POWER)); }},
    {"WEAK x0.75 (x0.6 with QUILL)",
     [](MoveHit& h) {
         // Assigning instead of multiplying works because no earlier step touches factor; a
         // multiplier placed before this step would be lost.
         if (HasStatus(h.enemy, T::WEAK)) h.factor = PlayerRelics::PlayerHas(RelicType::QUILL) ? 0.6f : 0.75f;
     }},
    {"DIAMONDBODY x0.85",
     [](MoveHit& h) {
         if (!HasStatus(h.player, T::DIAMONDBODY)) return;
         statuses::MarkSeen(T::DIAMONDBODY);
         h.factor *= 0.85f;
     }},
}};

}  // namespace

int CardLine(int lineValue, Character* player, Character* aimedAt, const std::string& cardName) {
    CardHit hit{.damage = lineValue, .player = player};
    Run(kCardHit, hit);
    int v = hit.damage;
    // With no target the number stays the player's side alone.
    if (aimedAt) v = aimedAt->CalculateDamageTaken(v, player, true, cardName);
    // Negative POWER can take a small line below 0: 2 with POWER -3 makes -1, returned as 0.
    return std::max(0, v);
}

int EnemyMove(int moveValue, const Character& enemy, const Character* player) {
    MoveHit hit{.value = moveValue, .enemy = &enemy, .player = player};
    Run(kEnemyMove, hit);
    if (hit.done) return hit.value;
    return static_cast<int>(TuningValues::Get().enemyDamageMultiplier * (hit.factor * static_cast<float>(hit.value)));
}

int OffensiveFormBonus(const Character* player) { return SeenIfNonZero(T::OFFENSIVEFORM, StatusX(player, T::OFFENSIVEFORM)); }

int SlimeStrength(BuffDebuffType form, int slimeX, const Character* player) {
    int bonus = StatusX(player, T::EFFICIENCY);
    // The added 1 rounds the half up: EFFICIENCY 3 counts as 2.
    if (form == T::CHAOTICSLIME) bonus = (bonus + 1) / 2;
    return slimeX + bonus;
}

int SlimeStrength(const CharacterBuffDebuff& form) {
    return SlimeStrength(form.type, form.slimeX, PlayerManager::instance);
}

}  // namespace rules::DamageDealt
