#pragma once
// The board for the player, enemy and encounter tests: the real player, enemies made by the
// factory or scripted in the test, and a recorder of bus events with their times.
#include "core/GameSession.h"
#include "core/ObserverManager.h"
#include "core/RandomManager.h"
#include "core/RunData.h"
#include "core/TuningValues.h"
#include "engine/SkeletonAnimation.h"
#include "fight/BoardManager.h"
#include "fight/CharacterBuffDebuff.h"
#include "fight/EffectLines.h"
#include "fight/Enemy.h"
#include "fight/EnemyFactory.h"
#include "fight/GameManager.h"
#include "fight/PlayerManager.h"
#include "run/MasterManager.h"
#include "support/Board.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace fighttest {

using namespace lines;  // the line builders: Damage(6).On(Picked)

// An enemy whose next move is whatever the test puts in `move`.
class ScriptedEnemy : public Enemy {
public:
    EnemyAttack move;
    int decisions = 0;
    void DecideNextIntention() override {
        ++decisions;
        SetNextAttack(move);
    }
};

// One bus delivery: key, the time it arrived, and the combatant or number it carried.
struct Heard {
    std::string key;
    double time = 0.0;
    int number = 0;
    Character* who = nullptr;
    bool whoWasDead = false;  // the combatant's isDead when the event arrived
};

class Listener : public eng::Component {
public:
    Listener(std::vector<Heard>* l, std::string k) : log(l), key(std::move(k)) {}
    std::vector<Heard>* log;
    std::string key;
    void Hear(const eng::Payload& data) {
        Heard h{key, eng::E().clock.time};
        if (const int* i = std::any_cast<int>(&data)) h.number = *i;
        if (Character* const* c = std::any_cast<Character*>(&data)) {
            h.who = *c;
            h.whoWasDead = *c && (*c)->isDead;
        }
        log->push_back(h);
    }
    const eng::HandlerTable& Handlers() const override {
        static const eng::HandlerTable t = eng::HandlerTable::Of<Listener>().On<&Listener::Hear>("Hear");
        return t;
    }
};

inline EnemyAttack Move(std::vector<CardEffect> lines,
                        EnemyAttack::IntentionType intention = EnemyAttack::IntentionType::ATTACK,
                        const std::string& name = "move") {
    EnemyAttack move;
    move.intentionType = intention;
    move.name = name;
    move.effects = std::move(lines);
    return move;
}

class FightTest : public testsupport::BoardTest {
protected:
    // The real player of 80 health and 3 mana with its own relics.
    explicit FightTest(std::filesystem::path assets = testsupport::kRuleContent)
        : BoardTest({.playerClass = Card::Class::SLIME, .seed = 1234, .coin = 30, .assets = std::move(assets)}) {}
    ~FightTest() override { CloseEngine(); }  // before the recorders its entities reach

    // A scripted enemy with base health 40, set up at once (as a summoner would).
    ScriptedEnemy& Scripted(EnemyAttack move, bool withFigure = false, int health = 40) {
        eng::Entity& e = world().Create("Scripted", "Encounter");
        e.Screen().position = {540.0f, 640.0f};
        ScriptedEnemy& enemy = e.Add<ScriptedEnemy>();
        if (withFigure) enemy.figure = &e.Add<eng::SkeletonAnimation>();
        enemy.baseHealth = health;
        enemy.creatureName = "Scripted";
        enemy.move = std::move(move);
        enemy.Initialize(false);
        return enemy;
    }

    void Listen(std::initializer_list<std::string> keys) {
        for (const auto& key : keys) {
            eng::Entity& e = world().Create("Listener " + key);
            e.Add<Listener>(&heard, key);
            ObserverManager::GetInstance().Subscribe<&Listener::Hear>(key, e);
        }
    }
    int HeardCount(const std::string& key) const {
        return static_cast<int>(std::count_if(heard.begin(), heard.end(), [&](const Heard& h) { return h.key == key; }));
    }
    static std::string K(ObserverManager::EventType t) { return ObserverManager::Key(t); }
    static std::string K(ObserverManager::EventType t, const Character& c) { return ObserverManager::Key(t, c.id); }
    static int X(const Character& c, BuffDebuffType t) {
        const CharacterBuffDebuff* s = c.FindStatus(t);
        return s ? s->X : 0;
    }
    // Frames until the lock counter falls to 0 (at most `limit`); returns the frames stepped.
    int StepUntilUnlocked(int limit = 600) {
        int frames = 0;
        while (Session().lockCount != 0 && frames < limit) {
            Step();
            ++frames;
        }
        return frames;
    }

    std::vector<Heard> heard;
};

}  // namespace fighttest
