/*
 * Holds the rules of cards that are recognised by name, as checks at fixed moments: whether a card
 * may be played, its creation, its arrival in the hand, just before and after its effects, and its
 * discard. Some cards also subscribe to events, so that their CardObject handlers react later in
 * the fight. BeforeCardEffects listens for deaths and OnEnemyDeath holds the rewards, so a card
 * with such a reward needs its name in both.
 */
#include "fight/rules/NamedCards.h"

#include "core/ObserverManager.h"
#include "engine/Log.h"
#include "fight/BoardManager.h"
#include "fight/CardObject.h"
#include "fight/Enemy.h"
#include "fight/PlayerManager.h"
#include "fight/rules/CardCost.h"
#include "fight/rules/Reads.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace rules::NamedCards {
namespace {

using ET = ObserverManager::EventType;

// Names are compared as views: a length that differs settles it without reading the text (the
// playability check asks for every card of the hand, often).
bool IsOneOf(std::string_view name, std::initializer_list<std::string_view> names) {
    return std::any_of(names.begin(), names.end(), [&](std::string_view n) { return name == n; });
}

bool SomeEnemyAttacksNext(const BoardManager& board) {
    using I = EnemyAttack::IntentionType;
    return std::any_of(board.enemyList.begin(), board.enemyList.end(), [](const Enemy* enemy) {
        // An empty slot or an enemy with no chosen move counts as not attacking.
        if (!enemy || !enemy->nextAttack) return false;
        const I intention = enemy->nextAttack->intentionType;
        return intention == I::ATTACK || intention == I::ATTACKANDDEBUFF || intention == I::ATTACKANDBUFF;
    });
}

// The key carries the enemy's id, so the card hears of this one enemy's death and not of the
// others'. The event is for non-minions, so the death of a minion brings no reward.
void ListenForDeath(CardObject& card, const Character& enemy) {
    ObserverManager::GetInstance().Subscribe<&CardObject::OnEnemyDeath>(
        ObserverManager::Key(ET::ONNONMINIONENEMYDEATH, enemy.id), card.GetEntity());
}

}  // namespace

// The names PlayRefusal knows, each with its rule below.
constexpr std::array<std::string_view, 9> kRefusedNames = {
    "Unity", "Combine", "Digest", "Repurpose", "Mass Repurpose", "Sacrifice", "Channel", "Exploit Weakness", "Finisher"};

// Answers from kRefusedNames alone, so a rule added to PlayRefusal needs its name in that list
// too, or this returns false for it.
bool HasPlayRule(const std::string& name) {
    return std::find(kRefusedNames.begin(), kRefusedNames.end(), std::string_view(name)) != kRefusedNames.end();
}

// Returns the first rule that blocks the card, or nullopt if none does. The second field of the
// Refusal is filled only for Finisher, whose text needs a number.
std::optional<Refusal> PlayRefusal(const std::string& cardName, const BoardManager& board, const PlayerManager* player) {
    const std::string_view name = cardName;
    if (name == "Unity" && board.absorbCount == 0) return Refusal{"unity.info", {}};
    // Having no player counts the same as having no slimes.
    if (IsOneOf(name, {"Combine", "Digest", "Repurpose", "Mass Repurpose", "Sacrifice"}) &&
        (!player || player->slimes.empty()))
        return Refusal{"0slime.info", {}};
    // Only negative POWER blocks the card; 0 lets it through.
    if (name == "Channel" && StatusX(player, BuffDebuffType::POWER) < 0) return Refusal{"channel.info", {}};
    if (name == "Exploit Weakness" && !SomeEnemyAttacksNext(board)) return Refusal{"exploitweakness.info", {}};
    // After 1 attack card the text gets 3 - 1 = 2; from 3 on the card can be played.
    if (name == "Finisher" && board.numberOfAttackCardsUsed <= 2)
        return Refusal{"playXAttacksFirst.info", std::to_string(3 - board.numberOfAttackCardsUsed)};
    return std::nullopt;
}

// The three cards with a falling cost first catch up on what has already happened in this fight,
// then subscribe to what is still to come. Both halves are needed: a card created in mid-fight
// would otherwise start too dear or stop getting cheaper. Drain only subscribes.
void OnCardCreated(CardObject& card) {
    auto& bus = ObserverManager::GetInstance();
    eng::Entity& self = card.GetEntity();
    const BoardManager* board = BoardManager::instance;
    const PlayerManager* player = PlayerManager::instance;
    const std::string_view name = card.card.name;
    if (name == "Tower Shield") {
        // Reduce stops at 0: a total of 4 takes a cost of 6 to 2, and a total of 8 takes it to 0.
        if (board) CardCost::Reduce(card, board->totalAmorUsed);
        bus.Subscribe<&CardObject::OnArmorGained>(ObserverManager::Key(ET::ONARMOURGAINED), self);
    } else if (name == "Channel Pain") {
        if (board) CardCost::Reduce(card, board->numberOfTimesLostHp);
        // The key is built from the player's id, so without a player there is nothing to subscribe
        // to.
        if (player) bus.Subscribe<&CardObject::OnHPDamageTaken>(ObserverManager::Key(ET::HPDAMAGETAKEN, player->id), self);
    } else if (name == "Decimate") {
        if (board) CardCost::Reduce(card, board->totalNumberOfAttackCardsUsed);
        bus.Subscribe<&CardObject::OnAttackCardUsed>(ObserverManager::Key(ET::ONATTACKCARDUSE), self);
    } else if (name == "Drain") {
        if (player) bus.Subscribe<&CardObject::OnHpDamageGiven>(ObserverManager::Key(ET::DIRECTHPDAMAGEGIVEN, player->id), self);
    }
}

void OnSentToHand(CardObject& card) {
    PlayerManager* player = PlayerManager::instance;
    if (std::string_view(card.card.name) == "DeadWeight" && player) {
        // Records that this card took 1 POWER, so that OnDiscarded gives it back only if it was
        // taken.
        card.isDeadWeightPowerLost = true;
        player->ApplyBuffDebuff(BuffDebuffType::POWER, -1);
    }
}

void OnDiscarded(CardObject& card) {
    PlayerManager* player = PlayerManager::instance;
    if (!player) return;
    const std::string_view name = card.card.name;
    if (name == "Wound") player->LoseHealth(1, player, false);
    else if (name == "Curse") player->LoseHealth(2, player, false);
    else if (name == "DeadWeight" && card.isDeadWeightPowerLost) {
        player->ApplyBuffDebuff(BuffDebuffType::POWER, 1);
        // Cleared so that another discard cannot return the same POWER twice.
        card.isDeadWeightPowerLost = false;
    }
}

// Has to run before the effects: an enemy they kill would otherwise die before the card listens
// for it.
void BeforeCardEffects(BoardManager& board, CardObject& card, Character* target) {
    const std::string_view name = card.card.name;
    if (name == "Prey Upon") {
        for (const Enemy* enemy : board.enemyList)
            if (enemy) ListenForDeath(card, *enemy);
    } else if (name == "Sin Greed" || name == "Devour") {
        if (target) ListenForDeath(card, *target);
    } else if (name == "Double Up") {
        board.doubleUpUsed = true;
    } else if (name == "Focus") {
        // Only the first effect's value counts, and it is added, so several Focus cards add up.
        if (!card.copyOfCard.effects.empty()) board.focusAmount += card.copyOfCard.effects.front().GetValue();
    }
}

void AfterCardEffects(BoardManager& board, const CardObject& card) {
    // Counted after the effects, so a card does not count itself while it resolves.
    if (std::string_view(card.card.name) == "Living Armor") ++board.livingArmorUsage;
}

void OnEnemyDeath(CardObject& card) {
    PlayerManager* player = PlayerManager::instance;
    if (!player) return;
    const std::string_view name = card.card.name;
    if (name == "Prey Upon") {
        // Only the maximum rises here; current health is not changed.
        player->baseMaxHealth += 3;
        player->UpdateHealthText();
    } else if (name == "Sin Greed") {
        player->GainCoinAmount(20);
    } else if (name == "Devour") {
        eng::LogInfo("432");
        player->baseMaxHealth += 2;
        player->UpdateHealthText();
    }
}

int SplitStartersNeeded(const std::string& name) { return name == "Unity" || name == "Digest" ? 3 : 1; }

// Read by the GOOP step of DamageTaken: with X 4 this card adds 8 where others add 4.
bool DoublesGoop(const std::string& name) { return name == "Brutal Slam"; }

bool ShowsBrutalSlamHit(const std::string& name) { return name == "Brutal Slam"; }

}  // namespace rules::NamedCards
