#pragma once
// Damage taken: what a hit does to its target, from the target's own modifiers to the loss of
// health, and the self-inflicted damage of the player's own lines.
//
// The whole hit (Character::TakeDamage):
//   1. INVINCIBLE                  the target ignores the hit: no loss, no armour, no event
//   2. the target's modifiers      (Modifiers, below; a card has applied them already)
//   3. armour absorbs first        (Character::LoseArmour)
//   4. the player's health loss    (PlayerHealthLoss, below)
//   5. death                       (MINION, below)
//
// The target's modifiers (Modifiers), in order:
//   1. difficulty extra            an enemy attacker's extra, rounded half up; 0 otherwise
//   2. EXPOSED x1.5                direct hits; x1.75 on an enemy while the player holds MAGICMUSHROOM
//   3. GOOP adds X                 direct hits; 2X from a card that doubles goop (NamedCards)
//   4. HARDSHELL halves            direct hits; at least 1, and the modifiers stop here
//   then never below 0.
//
// The player's health loss (PlayerHealthLoss), in order; each relic procs where it acts:
//   1. POCKETWATCH                 cancels the whole loss while its X is not -1
//   2. COPPERBRACELET -3           not below 0
//   3. HOLYBONE                    a direct loss of 1 to 5 becomes 1
//   then a loss of 0 is no loss: nothing is posted, nothing counts it (Character::LoseHealth)
//
// Self-inflicted damage of a SELF DAMAGE line (SelfInflicted):
//   1. RECUPERATE absorbs first    X falls by what it soaks up, and the status procs
//   then health is lost, armour not absorbing.
//
// The self-damage of a slam (SlamPayer), the first that applies:
//   1. WRESTLINGHELMET             pays it: no damage, the relic procs
//   2. ROLLINGSTRIKE               pays it: one of X is used up
//   3. else 3 damage to the player from itself (armour absorbs)
//
// After a direct hit on a holder of GOOP (GoopIsConsumed):
//   1. RELENTLESSGOOP              saves the goop once (the status goes instead)
//
// Death:
//   1. MINION                      a minion's death is no non-minion death, and minions alone
//                                  never keep a fight going
#include <optional>
#include <string>
#include <vector>

class Character;
class Enemy;

namespace rules::DamageTaken {

// INVINCIBLE.
bool IgnoresHits(const Character& target);

// The target's modifiers on a hit of `damage` from `attacker` (may be none).
int Modifiers(int damage, Character& target, Character* attacker, bool isDirect, const std::string& cardName);

// The health the player loses of `damage` after armour; nullopt when the loss is cancelled.
std::optional<int> PlayerHealthLoss(int damage, bool isDirect);

// What is left of a SELF DAMAGE line of `amount` on the player after RECUPERATE.
int SelfInflicted(Character& player, int amount);

enum class SlamPayer { WRESTLINGHELMET, ROLLINGSTRIKE, HEALTH };
SlamPayer WhoPaysForSlam(const Character* player);
// "{SLAM}" in a run: 3 when health pays, else 0.
int SlamSelfDamage(const Character* player);
inline constexpr int kSlamSelfDamage = 3;

// False while RELENTLESSGOOP saves the holder's goop.
bool GoopIsConsumed(const Character& holder);

bool IsMinion(const Character& enemy);
// No enemy is left that is not a minion (true for an empty list).
bool OnlyMinionsLeft(const std::vector<Enemy*>& enemies);

}  // namespace rules::DamageTaken
