#pragma once
// One fight of the run, from the loading of its scenes to their unloading: which kind of fight
// it is, what the player had at its start, and what happens when it is won. Winning moves the
// run's counters, may end the act (the boss: the next act, a full heal) or the run (the last
// boss), and hands the fight's rewards to the reward overlay; an escaped enemy ends the fight
// with nothing. Losing is the player's own affair (its final death).
//
// Owns: the fight's own numbers (the act at its start, the starting health, the encounter's
// extra gold, the escape flag, the gold thieves took). The kind of the next fight and the
// extra rewards an event promises are set before the fight exists, so they live in the game
// session (the static encounterType, extraCoinReward, extraRelicReward below).
// Called by: the scene flow (created with the encounter scene), the turn flow's victory (the
// session's onEncounterWon hook, through GameBoot), the reward overlay's end (the bus).
// Never: builds a screen or decides a reward's content (the overlay does that).
#include "engine/Entity.h"
#include "run/LootManager.h"

#include <functional>
#include <string>
#include <vector>

class EncounterManager : public eng::Component {
public:
    enum class EncounterType : int { NORMAL = 0, ELITE = 1, BOSS = 2 };

    EncounterManager();
    ~EncounterManager() override;
    static thread_local EncounterManager* instance;

    // ---- set before the fight starts (live for the session)
    static EncounterType encounterType();
    static void SetEncounterType(EncounterType type);
    static int& extraCoinReward();
    static RelicType& extraRelicReward();

    // ---- this fight
    std::string encounterName;  // the encounter scene
    int currentAct = 0;
    int startingHp = 0;
    int eventCoinAmount = 0;
    bool darklingEscape = false;
    int muggedCoin = 0;

    enum class Result { REWARDS, ESCAPED, RUN_WON };
    struct Outcome {
        Result result = Result::REWARDS;
        std::vector<RewardData> rewards;  // in the order the overlay shows them
    };

    // What the outcome asks of the rest of the game (GameBoot installs them).
    struct Hooks {
        std::function<void(std::vector<RewardData>)> showRewards;  // queue them and load the overlay
        std::function<void()> runWon;                          // the game-over screen, as a win
        std::function<void()> backToMap;                       // the flow's StartMap
        std::function<void(const std::string&)> analyticsEvent;
    } hooks;

    // The turn flow reached ENDOFCOMBAT: the analytics event, then EncounterWon 1.0 s later
    // and the outcome acted on (rewards shown, the run won, or the map after 0.75 s).
    void EncounterWonInvoke();
    // The won fight's bookkeeping on the run and the player; returns what follows.
    Outcome EncounterWon();
    // The reward overlay has been emptied: back to the map.
    void OnLootFinished();
    // "T<difficulty>_<encounter>" as the analytics events name the fight.
    std::string AnalyticsName() const;

    void Update() override;  // the first frame: the act, the slime holders
    const eng::HandlerTable& Handlers() const override;

private:
    void Act(const Outcome& outcome);
    bool started_ = false;
};

// Creates the fight's encounter manager in the encounter scene (the flow's scene factory calls
// it after the enemies stand): subscribes it to the end of the rewards and notes the player's
// health.
EncounterManager& CreateEncounterManager(const std::string& sceneName, int eventCoinAmount);
