#include "app/Bot.h"

#include "core/GameSession.h"
#include "fight/BoardManager.h"
#include "fight/CardObject.h"
#include "fight/Enemy.h"
#include "fight/GameManager.h"
#include "fight/PlayerManager.h"
#include "run/MasterManager.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kMaxActionsPerTurn = 40;  // a safety net against endless zero-cost loops

using Effect = CardEffect::EffectType;
using Target = CardEffect::TargetType;

// What the card's working copy shows for one line: value x repeat.
int Shown(const CardEffect& line) {
    const int v = line.PlainValue().value_or(0);
    const int r = std::max(1, line.GetRepeatCount());
    return v * r;
}

struct CardSummary {
    int cost = 0;
    int damageToTarget = 0;  // single-target damage
    int damageToAll = 0;     // AOE damage to each enemy
    int armour = 0;
    int otherLines = 0;
    bool selfDamage = false;
};

CardSummary Summarise(const CardObject& card) {
    CardSummary s;
    s.cost = Card::StringManaCostToInt(card.copyOfCard.manaCost);
    for (const CardEffect& line : card.copyOfCard.effects) {
        switch (line.effectType) {
            case Effect::DAMAGE:
                if (line.targetType == Target::SELF) s.selfDamage = true;
                else if (line.targetType == Target::AOE) s.damageToAll += Shown(line);
                else s.damageToTarget += Shown(line);
                break;
            case Effect::ARMOUR:
                if (line.targetType == Target::SELF) s.armour += Shown(line);
                break;
            default: ++s.otherLines; break;
        }
    }
    return s;
}

// The damage an enemy's intention shows, times its repeats ("6x3" is 18; 0 when it shows none).
int IncomingFrom(const Enemy& e) {
    if (!e.intentionVisible || !e.intentionDamage) return 0;
    return *e.intentionDamage * std::max(1, std::atoi(e.intentionRepeat.c_str()));
}

bool PlayersMove() {
    // Asked every tick of a fight: the queue and the lock, busy in most ticks, are asked first.
    BoardManager* board = BoardManager::instance;
    if (!board || !board->effectQueue.empty() || board->currentState != BoardState::WAITING) return false;
    if (Session().lockCount != 0) return false;
    GameManager* gm = GameManager::instance;
    PlayerManager* player = PlayerManager::instance;
    return gm && player && !player->isDead && !player->deathPopupOpen && gm->currentState == GameState::PLAYERTURN &&
           !gm->turnEnded;
}

// Into `out`, whose room is kept from move to move.
void PlayableCards(std::vector<CardObject*>& out) {
    out.clear();
    for (CardObject* c : BoardManager::instance->hand)
        if (c->currentState == CardObject::State::INHAND && c->CanBePlayed(false)) out.push_back(c);
}

}  // namespace

bool Bot::ParsePolicy(const std::string& name, Policy& out) {
    if (name == "random") out = Policy::RANDOM;
    else if (name == "greedy") out = Policy::GREEDY;
    else return false;
    return true;
}

uint64_t Bot::Next() {
    // splitmix64: the bot's own generator.
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

int Bot::Below(int n) { return n <= 1 ? 0 : static_cast<int>(Next() % static_cast<uint64_t>(n)); }

bool Bot::Act(eng::Game& game) {
    // Whose move it is is asked first: it is the cheap question, and in most ticks the answer.
    if (!PlayersMove()) return false;
    if (BotCommands::InFlight(game)) return false;
    if (BoardManager::AnythingMoving()) return false;  // let the hand settle first
    const std::optional<BotCommand> command = Decide();
    if (!command) return false;
    BotCommands::Apply(game, *command);
    return true;
}

std::optional<BotCommand> Bot::Decide() {
    if (!PlayersMove()) return std::nullopt;
    Choice choice;
    if (actionsThisTurn < kMaxActionsPerTurn) choice = policy_ == Policy::RANDOM ? ChooseRandom() : ChooseGreedy();
    if (!choice.card) {
        ++endTurns;
        actionsThisTurn = 0;
        return BotCommand::EndTurn();
    }
    ++cardsPlayed;
    ++actionsThisTurn;
    auto indexIn = [](const auto& list, const auto* item) {
        const auto at = std::find(list.begin(), list.end(), item);
        return at == list.end() ? -1 : static_cast<int>(at - list.begin());
    };
    BoardManager& board = *BoardManager::instance;
    return BotCommand::PlayCard(indexIn(board.hand, choice.card),
                                choice.target ? indexIn(board.enemyList, choice.target) : -1);
}

Bot::Choice Bot::ChooseRandom() {
    const std::vector<CardObject*>& cards = playable_;
    PlayableCards(playable_);
    auto& enemies = BoardManager::instance->enemyList;
    if (cards.empty() || enemies.empty()) return {};
    Choice c;
    c.card = cards[static_cast<size_t>(Below(static_cast<int>(cards.size())))];
    c.target = enemies[static_cast<size_t>(Below(static_cast<int>(enemies.size())))];
    return c;
}

Bot::Choice Bot::ChooseGreedy() {
    const std::vector<CardObject*>& cards = playable_;
    PlayableCards(playable_);
    auto& enemies = BoardManager::instance->enemyList;
    PlayerManager& player = *PlayerManager::instance;
    if (cards.empty() || enemies.empty()) return {};

    int incoming = 0;
    for (Enemy* e : enemies) incoming += IncomingFrom(*e);
    const bool needBlock = incoming > player.currentArmour;

    Enemy* weakest = enemies.front();
    for (Enemy* e : enemies)
        if (e->currentHealth + e->currentArmour < weakest->currentHealth + weakest->currentArmour) weakest = e;

    Choice best;
    best.score = 0.0;
    for (CardObject* card : cards) {
        const CardSummary s = Summarise(*card);
        const double perMana = 1.0 / std::max(1, s.cost);
        // 1. Lethal on some enemy.
        for (Enemy* e : enemies) {
            const int dealt = s.damageToTarget + s.damageToAll;
            if (dealt > 0 && dealt >= e->currentHealth + e->currentArmour) {
                const double score = 1000.0 + dealt;
                if (score > best.score) best = {card, e, score};
            }
        }
        // 2. Block when the shown hits would get through.
        if (needBlock && s.armour > 0) {
            const double score = 500.0 + s.armour * perMana;
            if (score > best.score) best = {card, weakest, score};
        }
        // 3. Damage per mana, else a little for what the card does besides.
        const int damage = s.damageToTarget + s.damageToAll * static_cast<int>(enemies.size());
        double score = damage * perMana + s.armour * perMana * 0.5 + s.otherLines * 1.5;
        if (s.selfDamage && player.currentHealth < 15) score -= 10.0;
        if (score > best.score) best = {card, weakest, score};
    }
    return best;
}
