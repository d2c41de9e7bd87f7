#pragma once
// Damage dealt: what an attacker's hit is worth before the target's own modifiers
// (DamageTaken). Plain functions of the fight's state, so the card faces and the enemies'
// intentions show exactly what a hit will deal.
//
// A player card's DAMAGE line aimed at others (CardLine), in order:
//   1. POWER adds X            the player's POWER counter
//   2. WEAK x0.75              a weak player's hits, truncated
//   then, for a card aimed at a target, the target's DamageTaken modifiers; never below 0.
//
// An enemy move (EnemyMove), in order, as one factor on (value + POWER):
//   1. INVINCIBLE on the player    the move deals 0 and shows 0
//   2. POWER adds X                the enemy's POWER counter, before the factors
//   3. WEAK x0.75 (x0.6 w/ QUILL)  a weak enemy; QUILL is the player's relic
//   4. DIAMONDBODY x0.85           the player's status
//   then x the tuning value enemyDamageMultiplier, truncated.
//
// Bonuses read by value keywords and slime forms:
//   OFFENSIVEFORM                "{OFFENSIVEFORM}" is the player's X (a slam card's bonus)
//   EFFICIENCY                   a slime form's strength: slimeX + the player's X, half of it
//                                rounded up for CHAOTICSLIME (the damage, armour or goop of its act)
#include "content/BuffDebuffType.h"

#include <string>

class Character;

class CharacterBuffDebuff;

namespace rules::DamageDealt {

// A player card's DAMAGE line of `lineValue`, dealt by `player` (may be none); with `aimedAt`
// the number is what that target would take from the card named `cardName`.
int CardLine(int lineValue, Character* player, Character* aimedAt = nullptr, const std::string& cardName = {});

// The attacker's side of an enemy move whose first line is worth `moveValue`, before the
// difficulty scaling (Enemy::CalculateDamage).
int EnemyMove(int moveValue, const Character& enemy, const Character* player);

// "{OFFENSIVEFORM}".
int OffensiveFormBonus(const Character* player);

// The strength of a slime form's next action: its slimeX plus the player's EFFICIENCY X (half
// of it, rounded up, for CHAOTICSLIME). The form acts with it and its close-up shows it.
int SlimeStrength(BuffDebuffType form, int slimeX, const Character* player);
// The same for a form the current player holds.
int SlimeStrength(const CharacterBuffDebuff& form);

}  // namespace rules::DamageDealt
