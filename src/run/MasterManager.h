#pragma once
// The run and scene flow: the game's top-level state and its main loop. Every screen is a scene
// loaded additively; each requested transition becomes an ordered list of unloads and loads that
// run strictly one after another from two queues, one operation per frame, behind a covering
// wipe. The lock counter is shared with the fight: no scene operation starts while anything
// holds it, and the effect queue only resolves while it is 0.
//
// Owns: the state, the two scene queues, the lock counter, the wipe. Called by: the main menu,
// the map, fights, events, rest, shop, game over and the pack screens. Never builds a screen
// itself: scenes are registered factories, and what happens when one has loaded (initialising
// the player, the board, the turn flow) is wired in through the hooks below.
#include "engine/Entity.h"
#include "engine/Routine.h"
#include "engine/Scene.h"

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class MasterManager : public eng::Component {
public:
    enum class State : int {
        EMPTY = 0, MAINMENU = 1, ENCOUNTER = 2, EVENT = 3, REST = 4, TREASURE = 5, SHOP = 6,
        MAP = 7, GAMEOVER = 8, PACKREWARD = 9,
    };
    static std::string_view StateName(State s);

    MasterManager();
    ~MasterManager() override;
    static thread_local MasterManager* instance;

    // The lock counter (GameSession::lockCount) is held (raised) by queue items, deals,
    // discards, enemy moves, flying cards and the wipe; the effect queue only starts an item
    // while it is 0. The flow resets it and isSceneUnloading when it starts.

    State currentState = State::EMPTY;
    std::deque<std::string> sceneLoadQueue;
    std::deque<std::string> sceneUnloadQueue;
    bool isSceneLoading = false;
    bool isBackgroundLoaded = false;
    bool isLootSceneLoaded = false;
    std::string encounterSceneName;

    // The wipe's visible window (canvas units): fully open at 3840, closed below 0.
    float maskWidth = 3840.0f;
    float maskHeight = 3840.0f;
    bool inputBlocked = false;  // the wipe's input blocker
    static constexpr float kWipeSpeed = 6000.0f;
    static constexpr float kWipeOpen = 3840.0f;

    // --- transitions
    void StartMainMenu();
    void StartMap();
    void StartEncounter(const std::string& encounterName);
    void StartEvent();
    void StartRest();
    void StartShop();
    void StartPackReward();

    void LoadScene(const std::string& sceneName);
    void UnloadScene(const std::string& sceneName);
    static void Lock();
    static void Unlock();
    void FadeIn();   // closes the wipe
    void FadeOut();  // opens the wipe
    void OnSceneLoaded(const std::string& sceneName);

    // Start-up: the steps run on the first frame (settings, language, saves, card and relic
    // tables), then the loader switches its objects on one a tick and opens the main menu.
    std::function<void()> onStartup;
    std::vector<std::string> startupLoaderObjects;

    // What the flow asks of the rest of the game.
    struct Hooks {
        std::function<void()> playerSceneLoaded;      // initialise the player, build the run deck
        std::function<void()> encounterSceneLoaded;   // the draw pile, the board, then the turn flow
        std::function<void(State)> arrangePlayerDisplay;  // head-up display per state
        std::function<bool()> playerIsDead;           // a player exists and is dead
        std::function<void()> playerSceneUnloading;   // clear the player's instance
        std::function<void()> boardSceneUnloading;    // clear the board's and turn manager's instances
        std::function<void()> saveRun;                // store the run data
        std::function<void(const std::string&)> analyticsEvent;
        std::function<int()> currentAct;              // 0-based act index
        std::function<int()> currentStep;             // map step
        std::function<int()> difficulty;
    } hooks;

    void Update() override;  // keyboard shortcuts, then at most one scene operation
    const eng::HandlerTable& Handlers() const override;

    // True while a scene operation or the wipe is in flight (for tests and the headless bot).
    bool IsBusy() const;
    // Whether the next Update would start something (the start-up, a queued scene operation):
    // the clock does not jump while it would.
    bool HasFrameWork() const;

private:
    bool Accept(bool guardDeadPlayer);
    void Begin(State newState);
    void StartUnload(const std::string& name);
    void StartLoad(const std::string& name);
    eng::Routine PollLoad(std::shared_ptr<eng::SceneOp> op, std::string name);
    eng::Routine PollUnload(std::shared_ptr<eng::SceneOp> op, std::string name);
    eng::Routine CloseWipe();
    eng::Routine OpenWipe();
    eng::Routine MoveWipe(float direction);  // -1 shuts the mask, +1 opens it
    eng::Routine Startup();
    void Step();  // the per-frame step itself
    bool startedUp_ = false;
    int operationsInFlight_ = 0;
    int wipesInFlight_ = 0;
};
