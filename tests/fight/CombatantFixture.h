#pragma once
// A fight in miniature for the combatant tests: the board without its real player, a stand-in
// player and enemy, a fake relic set, a recorder for bus events and one for sounds and effects.
#include "core/GameSession.h"
#include "core/ObserverManager.h"
#include "fight/BoardManager.h"
#include "fight/Character.h"
#include "fight/CharacterBuffDebuff.h"
#include "fight/FightSession.h"
#include "fight/GameManager.h"
#include "fight/PlayerRelics.h"
#include "support/Board.h"
#include "support/CueLog.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace combatanttest {

using testsupport::FakeRelics;

// The player as the run would answer its hooks.
class TestPlayer : public Character {
public:
    TestPlayer() { isPlayer = true; }
    std::map<RunStatistic, int> statistics;
    bool lessHeal = false;
    bool inEncounter = true;
    std::vector<BuffDebuffType> splits;
    std::vector<std::string>* log = nullptr;
    void AddRunStatistic(RunStatistic statistic, int amount) override { statistics[statistic] += amount; }
    bool IsLessHealChallengeOn() const override { return lessHeal; }
    bool IsInEncounter() const override { return inEncounter; }
    void Split(BuffDebuffType type) override { splits.push_back(type); }
    void Die(int damage) override {
        if (log) log->push_back("Die(" + std::to_string(damage) + ")");
    }
};

class TestEnemy : public Character {
public:
    float additionalDamage = 0.0f;
    bool hasNextIntention = true;
    int intentionUpdates = 0;
    std::vector<std::string>* log = nullptr;
    float CalculateAdditionalDamage() override { return additionalDamage; }
    bool HasNextIntention() const override { return hasNextIntention; }
    void UpdateIntention() override { ++intentionUpdates; }
    void Die(int damage) override {
        if (log) log->push_back("Die(" + std::to_string(damage) + ")");
        isDead = true;
    }
};

// One subscriber per key; every delivery is written as "KEY" or "KEY:data" into the shared
// log (ints as numbers, combatants as "@<id>").
class Recorder : public eng::Component {
public:
    Recorder(std::vector<std::string>* l, std::string k) : log(l), key(std::move(k)) {}
    std::vector<std::string>* log;
    std::string key;
    void Hear(const eng::Payload& data) {
        std::string line = key;
        if (const int* i = std::any_cast<int>(&data)) line += ":" + std::to_string(*i);
        else if (Character* const* c = std::any_cast<Character*>(&data)) line += ":@" + (*c ? std::to_string((*c)->id) : std::string("none"));
        else if (data.has_value()) line += ":?";
        log->push_back(line);
    }
    const eng::HandlerTable& Handlers() const override {
        static const eng::HandlerTable t = eng::HandlerTable::Of<Recorder>().On<&Recorder::Hear>("Hear");
        return t;
    }
};

class CombatantTest : public testsupport::BoardTest {
protected:
    // Without the real player: the test stands its own two combatants; the status templates are
    // the tests' own.
    CombatantTest()
        : BoardTest({.playerClass = Card::Class::SLIME, .seed = 1234, .assets = testsupport::kRuleContent,
                     .player = false, .fakeRelics = true}) {
        cues = &testsupport::CueLog::Listen(world());
        player = &world().Create("Player").Add<TestPlayer>();
        player->baseMaxHealth = 50;
        player->currentHealth = 50;
        player->log = &log;
        player->Initialize();
        enemy = &world().Create("Enemy").Add<TestEnemy>();
        enemy->baseMaxHealth = 40;
        enemy->currentHealth = 40;
        enemy->creatureName = "BlueGeonid";
        enemy->log = &log;
        enemy->Initialize();
    }
    ~CombatantTest() override { CloseEngine(); }  // before the recorders its entities reach

    // Subscribes a recorder to each key; later deliveries land in `log` in order.
    void Listen(std::initializer_list<std::string> keys) {
        for (const auto& key : keys) {
            eng::Entity& e = world().Create("Recorder " + key);
            e.Add<Recorder>(&log, key);
            ObserverManager::GetInstance().Subscribe<&Recorder::Hear>(key, e);
        }
    }
    // Every key that a hit, a heal, an armour change or a status change can post for these two.
    void ListenToAll() {
        using E = ObserverManager::EventType;
        std::vector<std::string> keys;
        for (auto t : {E::DIRECTDAMAGETAKEN, E::PLAYERLOSEHP, E::ONARMOURGAINED, E::ONBUFFGAINED, E::ONGOOPAPPLIED,
                       E::ONBUFFDEBUFFUPDATED})
            keys.push_back(ObserverManager::Key(t));
        for (Character* c : {static_cast<Character*>(player), static_cast<Character*>(enemy)}) {
            for (auto t : {E::DIRECTDAMAGETAKEN, E::DIRECTDAMAGEGIVEN, E::HPDAMAGETAKEN, E::DIRECTHPDAMAGETAKEN,
                           E::DIRECTHPDAMAGEGIVEN, E::ONARMOURUPDATED, E::ONHEALGAINED, E::ONDEBUFFAPPLIED})
                keys.push_back(ObserverManager::Key(t, c->id));
            for (int s = 0; s < kBuffDebuffTypeCount; ++s)
                keys.push_back(ObserverManager::Key(E::ONBUFFDEBUFFUPDATED, c->id,
                                                    BuffDebuffTypeName(static_cast<BuffDebuffType>(s))));
        }
        for (const auto& k : keys) Listen({k});
    }
    static std::string K(ObserverManager::EventType t) { return ObserverManager::Key(t); }
    static std::string K(ObserverManager::EventType t, const Character* c) { return ObserverManager::Key(t, c->id); }
    static std::string K(ObserverManager::EventType t, const Character* c, BuffDebuffType s) {
        return ObserverManager::Key(t, c->id, BuffDebuffTypeName(s));
    }
    static std::string At(const Character* c) { return ":@" + std::to_string(c->id); }

    int LogCount(const std::string& line) const { return static_cast<int>(std::count(log.begin(), log.end(), line)); }
    bool Heard(const std::string& prefix) const {
        return std::any_of(log.begin(), log.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
    }
    int CueCount(const Character* c, fightcues::Cue cue) const { return cues->Count(cue, c); }
    int X(const Character* c, BuffDebuffType t) const {
        const CharacterBuffDebuff* s = c->FindStatus(t);
        return s ? s->X : -12345;
    }

    TestPlayer* player = nullptr;  // hides the board's (none here)
    TestEnemy* enemy = nullptr;
    std::vector<std::string> log;
    testsupport::CueLog* cues = nullptr;  // what the screen would hear
};

}  // namespace combatanttest
