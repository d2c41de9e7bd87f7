/*
 * Answers questions about the fight with numbers read afresh on each call from the player, the
 * board or the turn manager; nothing is cached. When the object it needs does not exist, a reader
 * falls back to 0, or to a fixed constant for the slam's self-damage. Install makes the current
 * session's instance the one that ValueSource answers from.
 */
#include "fight/LiveValues.h"

#include "core/GameSession.h"
#include "fight/BoardManager.h"
#include "fight/CharacterBuffDebuff.h"
#include "fight/FightSession.h"
#include "fight/GameManager.h"
#include "fight/PlayerManager.h"
#include "fight/rules/DamageDealt.h"
#include "fight/rules/DamageTaken.h"

namespace {
PlayerManager* Player() { return PlayerManager::instance; }
BoardManager* Board() { return BoardManager::instance; }
// A missing player and a status the player does not have both count as 0.
int StatusX(BuffDebuffType type) {
    PlayerManager* p = Player();
    if (!p) return 0;
    CharacterBuffDebuff* s = p->FindStatus(type);
    return s ? s->X : 0;
}
}  // namespace

int LiveValues::BetaPunchValue() const { return Board() ? Board()->betaPunchValue : 0; }
int LiveValues::LickCount() const { return Player() ? Player()->lickCount : 0; }
int LiveValues::SlamSelfDamage() const {
    // Tested first, so the menu shows the constant even when a player exists.
    if (FightSession::Current().mainMenuShown) return rules::DamageTaken::kSlamSelfDamage;
    PlayerManager* p = Player();
    if (!p) return rules::DamageTaken::kSlamSelfDamage;
    return rules::DamageTaken::SlamSelfDamage(p);
}
// The player is passed on unchecked, so the rule itself must accept null.
int LiveValues::OffensiveForm() const { return rules::DamageDealt::OffensiveFormBonus(Player()); }
int LiveValues::TurnCount() const { return GameManager::instance ? GameManager::instance->turnCount : 0; }
int LiveValues::DebuffCount() const { return Player() ? Player()->GetUniqueDebuffCount() : 0; }
int LiveValues::CurrentHealth() const { return Player() ? Player()->currentHealth : 0; }
// Three for each use: two uses give 6.
int LiveValues::Living() const { return Board() ? 3 * Board()->livingArmorUsage : 0; }
int LiveValues::Armor() const { return Player() ? Player()->currentArmour : 0; }
int LiveValues::Power() const { return StatusX(BuffDebuffType::POWER); }
int LiveValues::Blocked() const { return Board() ? Board()->fullyBlockedAttackCount : 0; }
int LiveValues::Depleted() const { return Board() ? Board()->depleteCount : 0; }
int LiveValues::AbsorbCount() const { return Board() ? Board()->absorbCount : 0; }
int LiveValues::SlimeCount() const { return Player() ? static_cast<int>(Player()->slimes.size()) : 0; }
int LiveValues::LastUsedCardsManaCost() const { return Player() ? Player()->lastUsedCardsManaCost : 0; }
int LiveValues::CurrentMana() const { return Player() ? Player()->currentMana : 0; }

LiveValues& LiveValues::Instance() { return FightSession::Current().liveValues; }

// The installed pointer leads into the current session, so a new session needs its own call.
// Outside a game this throws, as FightSession::Current does.
void LiveValues::Install() { ValueSource::SetCurrent(&Instance()); }
