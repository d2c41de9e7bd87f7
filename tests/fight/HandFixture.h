#pragma once
// The board for the piles and the hand cards: the slime player of 50 health from the run record,
// enemies standing side by side, the English texts, the live card values and a fake relic set.
#include "content/LanguageManager.h"
#include "content/ValueSource.h"
#include "core/GameSession.h"
#include "core/RandomManager.h"
#include "core/RunData.h"
#include "fight/BoardManager.h"
#include "fight/CardObject.h"
#include "fight/CharacterBuffDebuff.h"
#include "fight/DeckManager.h"
#include "fight/EffectLines.h"
#include "fight/Enemy.h"
#include "fight/GameManager.h"
#include "fight/LiveValues.h"
#include "fight/PlayerManager.h"
#include "fight/PlayerRelics.h"
#include "run/MasterManager.h"
#include "support/Board.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace handtest {

using namespace lines;  // the line builders: Damage(6).On(Picked)

using Effect = CardEffect::EffectType;
using Target = CardEffect::TargetType;
using State = CardObject::State;

using testsupport::MakeCard;

// A plain attack aimed at one enemy.
inline Card Strike(std::string name = "Strike", std::string cost = "1") {
    Card c = MakeCard(std::move(name), std::move(cost), {Damage(6).On(Picked)});
    c.usage = Card::Usage::TARGETENEMY;
    return c;
}

class HandTest : public testsupport::BoardTest {
protected:
    // On the tests' own content and texts: the hand's error and keyword texts are what these
    // tests read.
    HandTest() : BoardTest({.playerClass = Card::Class::SLIME, .seed = 4242, .health = 50, .fakeRelics = true}) {
        turns->currentState = GameState::WAITING;  // each test sets the turn state it needs
        player->currentMana = 3;
        board->Initialize();
        board->firstDealDone = true;  // these tests fill the hand through the upkeep, without a deal
    }

    void SetDeck(std::vector<Card> cards) {
        DeckManager::BaseLibrary() = std::move(cards);
        DeckManager::InitializeLibrary();
    }

    CardObject* Give(const Card& card, const std::string& cost = "-1") {
        return board->DrawCardFromMainDeck(card, cost);
    }

    // Long enough for every 0.3 s movement to land.
    void Settle() { Step(24); }
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 600) {
        for (int i = 0; i < maxFrames && !done(); ++i) Step();
        return done();
    }

    static eng::Vec2 At(const CardObject* c) { return c->motion.CanvasPosition(); }

    static std::vector<std::string> Names(const std::vector<Card>& pile) {
        std::vector<std::string> names;
        for (const Card& c : pile) names.push_back(c.name);
        return names;
    }
    std::string Text(const std::string& key) const { return LanguageManager::instance->Text(key); }
};

}  // namespace handtest
