#include "app/FightInvariants.h"

#include "core/GameSession.h"
#include "engine/Engine.h"
#include "fight/BoardManager.h"
#include "fight/CardObject.h"
#include "fight/CharacterBuffDebuff.h"
#include "fight/DeckManager.h"
#include "fight/Enemy.h"
#include "fight/PlayerManager.h"
#include "run/MasterManager.h"

#include <map>

namespace {

void CheckCharacter(const Character& c, const std::string& who, std::vector<std::string>& out) {
    const int max = const_cast<Character&>(c).GetMaxHealth();
    if (c.currentHealth < 0 || c.currentHealth > max)
        out.push_back(who + " health " + std::to_string(c.currentHealth) + " outside 0.." + std::to_string(max));
    if (c.currentArmour < 0 || c.currentArmour > Character::kMaxArmour)
        out.push_back(who + " armour " + std::to_string(c.currentArmour) + " outside 0..999");
    auto checkStatus = [&](const CharacterBuffDebuff* s) {
        if (s && (s->X < -999 || s->X > 999))
            out.push_back(who + " status " + std::string(BuffDebuffTypeName(s->type)) + " X " + std::to_string(s->X));
    };
    for (const CharacterBuffDebuff* s : c.buffDebuffs) checkStatus(s);
    checkStatus(c.power.get());
    checkStatus(c.toughness.get());
}

}  // namespace

std::vector<std::string> FightInvariants::Check() {
    std::vector<std::string> out;
    if (Session().lockCount < 0) out.push_back("lock count negative: " + std::to_string(Session().lockCount));
    if (PlayerManager* p = PlayerManager::instance) CheckCharacter(*p, "player", out);
    if (BoardManager* board = BoardManager::instance) {
        for (const Enemy* e : board->enemyList) CheckCharacter(*e, e->creatureName, out);
        // Every card of the run deck is in exactly one place: draw pile, discard pile, a card
        // object on the board (in hand, played, flying), or gone for the fight.
        std::map<int, int> seen;
        for (const Card& c : DeckManager::Library()) ++seen[c.instanceId];
        for (const Card& c : DeckManager::DiscardPile()) ++seen[c.instanceId];
        engine_.world.ForEach([&](eng::Entity& e) {
            const CardObject* o = e.Get<CardObject>();
            if (!o || o->isDuplicate || o->card.instanceId == 0) return;
            // A card flying to the discard pile is already on the pile.
            if (o->currentState == CardObject::State::INDISCARDPILE) return;
            // A card fading out of the fight (depleted, a used passive) is gone from now on.
            if (o->isBeingDestroyed || e.IsDestroying()) {
                gone_.insert(o->card.instanceId);
                return;
            }
            ++seen[o->card.instanceId];
        });
        for (int id : gone_) ++seen[id];
        for (int id = 1; id <= static_cast<int>(DeckManager::BaseLibrary().size()); ++id) {
            const int n = seen.count(id) ? seen[id] : 0;
            if (n != 1) out.push_back("run deck card #" + std::to_string(id) + " is in " + std::to_string(n) + " places");
        }
    }
    return out;
}

std::vector<std::string> FightInvariants::CheckIdle() const {
    std::vector<std::string> out;
    BoardManager* board = BoardManager::instance;
    if (board && board->IsIdle() && Session().lockCount != 0)
        out.push_back("the board is idle but the lock count is " + std::to_string(Session().lockCount));
    return out;
}
