/*
 * Moves the game between its screens by unloading and loading scenes behind a closing and opening
 * wipe. A Start method checks Accept, lets Begin shut the wipe, queues the scenes of the old
 * screen for unloading and those of the new one for loading, and returns at once. Step then takes
 * one queued operation at a time, unloads first, and waits whenever the session's lock count is
 * above 0. Wipes and scene operations each hold a lock until their routine ends, which keeps them
 * in sequence. When the new screen's own scene has loaded, OnSceneLoaded opens the wipe again.
 */
#include "run/MasterManager.h"
#include "engine/InstancePointers.h"

#include "core/GameSession.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "fight/FightSession.h"

thread_local MasterManager* MasterManager::instance = nullptr;
[[maybe_unused]] const bool kMasterManagerCleared = eng::InstancePointers::Register([] { MasterManager::instance = nullptr; });

// Locks are counted, not owned: several can be held at once, and each needs exactly one Unlock, or
// Step stops serving the queues for good.
void MasterManager::Lock() { ++Session().lockCount; }
void MasterManager::Unlock() { --Session().lockCount; }

namespace {
const std::string kMainMenu = "MainMenuScene";
const std::string kBackground = "Background0";
const std::string kPlayer = "PlayerScene";
const std::string kMap = "MapScene";
const std::string kBoard = "BoardScene";
const std::string kEvent = "EventScene";
const std::string kRest = "RestScene";
const std::string kShop = "ShopScene";
const std::string kLoot = "LootScene";
const std::string kPackOpen = "PackOpenScene";
const std::string kGameOver = "GameOverScene";
const std::string kTreasure = "TreasureScene";
}  // namespace

std::string_view MasterManager::StateName(State s) {
    switch (s) {
        case State::EMPTY: return "EMPTY";
        case State::MAINMENU: return "MAINMENU";
        case State::ENCOUNTER: return "ENCOUNTER";
        case State::EVENT: return "EVENT";
        case State::REST: return "REST";
        case State::TREASURE: return "TREASURE";
        case State::SHOP: return "SHOP";
        case State::MAP: return "MAP";
        case State::GAMEOVER: return "GAMEOVER";
        case State::PACKREWARD: return "PACKREWARD";
    }
    return "";
}

MasterManager::MasterManager() {
    instance = this;
    Session().lockCount = 0;
    Session().isSceneUnloading = false;
    // The callback captures this manager, which is why the destructor has to remove it from the
    // fight session.
    FightSession::Current().hooks.isInEncounter = [this] { return currentState == State::ENCOUNTER; };
}

MasterManager::~MasterManager() {
    // If a newer manager has taken over, the callback in the fight session is the newer one's and
    // must be left alone.
    if (instance != this) return;
    instance = nullptr;
    if (FightSession* fight = FightSession::Find()) fight->hooks.isInEncounter = nullptr;
}

const eng::HandlerTable& MasterManager::Handlers() const {
    static const eng::HandlerTable table = eng::HandlerTable::Of<MasterManager>()
                                               .On<&MasterManager::StartMainMenu>("StartMainMenu")
                                               .On<&MasterManager::StartMap>("StartMap");
    return table;
}

bool MasterManager::IsBusy() const {
    // isSceneLoading alone is not enough: it drops when the first scene of a transition has
    // loaded, while others may still be queued and the wipe has yet to open.
    return isSceneLoading || operationsInFlight_ > 0 || wipesInFlight_ > 0 || !sceneLoadQueue.empty() ||
           !sceneUnloadQueue.empty();
}

// ---------------------------------------------------------------- start-up and the per-frame step

eng::Routine MasterManager::Startup() {
    if (onStartup) onStartup();
    // The loader switches its objects on one a tick; nothing else runs meanwhile, so the wait
    // is one timer of that many ticks rather than a frame for each.
    if (!startupLoaderObjects.empty()) co_await eng::Ticks{static_cast<int64_t>(startupLoaderObjects.size())};
    for (const std::string& name : startupLoaderObjects) eng::LogInfo("start-up: {} ready", name);
    co_await eng::Seconds{0.5f};
    StartMainMenu();
}

void MasterManager::Update() {
    Step();
    // Idle, it waits for a key or a scene operation queued (LoadScene, UnloadScene).
    if (!(currentState == State::EMPTY && !startedUp_) && sceneUnloadQueue.empty() && sceneLoadQueue.empty())
        RestUntilInput();
}

void MasterManager::LoadScene(const std::string& sceneName) {
    sceneLoadQueue.push_back(sceneName);
    // Update may have gone to rest with both queues empty, so a new entry has to wake it or it
    // would wait for the next input.
    ResumeUpdates();
}

void MasterManager::UnloadScene(const std::string& sceneName) {
    sceneUnloadQueue.push_back(sceneName);
    ResumeUpdates();
}

void MasterManager::Step() {
    auto& engine = eng::E();
    if (engine.clock.frameCount > 0 && currentState == State::EMPTY && !startedUp_) {
        // Set before the routine starts, because currentState stays EMPTY until StartMainMenu runs
        // and later frames would otherwise start it again.
        startedUp_ = true;
        engine.StartRoutine(GetEntity(), Startup(), "Startup");
    }
    if (engine.input.KeyPressedThisFrame(eng::Key::B)) FadeIn();
    if (engine.input.KeyPressedThisFrame(eng::Key::V)) {
        // OpenWipe ends with an Unlock, so whoever starts it directly must take the lock first, as
        // FadeOut does.
        Lock();
        engine.StartRoutine(GetEntity(), OpenWipe(), "Wipe");
    }
    // Holds the queues while a wipe moves or a scene operation runs. Both StartUnload and
    // StartLoad take a lock, so the next entry waits until the one before it is done.
    if (Session().lockCount > 0) return;
    if (!sceneUnloadQueue.empty()) {
        // Copied, because pop_front destroys the string that front refers to.
        std::string name = sceneUnloadQueue.front();
        sceneUnloadQueue.pop_front();
        StartUnload(name);
        return;
    }
    if (!sceneLoadQueue.empty()) {
        std::string name = sceneLoadQueue.front();
        sceneLoadQueue.pop_front();
        StartLoad(name);
    }
}

bool MasterManager::HasFrameWork() const {
    if (currentState == State::EMPTY && !startedUp_) return true;
    // While locked, queued scenes do not count as work: Step would return before reaching them,
    // and it is the wipe and scene routines that release the lock.
    return Session().lockCount == 0 && (!sceneUnloadQueue.empty() || !sceneLoadQueue.empty());
}

// ---------------------------------------------------------------- one scene operation

void MasterManager::StartLoad(const std::string& name) {
    Lock();
    // Set when the load starts, not when it ends, so StartMainMenu also removes a loot scene that
    // is still on its way.
    if (name == kLoot) isLootSceneLoaded = true;
    ++operationsInFlight_;
    eng::LogInfo("scene load: {}", name);
    eng::E().StartRoutine(GetEntity(), PollLoad(eng::E().scenes.LoadAsync(name), name), "SceneLoad");
}

eng::Routine MasterManager::PollLoad(std::shared_ptr<eng::SceneOp> op, std::string name) {
    while (!op->isDone) co_await eng::NextFrame{};
    // A failed load takes the same path as a good one, so the flag, the wipe and the lock are
    // still released and the flow does not hang. The order matters: OnSceneLoaded may call
    // FadeOut, which raises the count from 1 to 2 before Unlock brings it back to 1, so the queues
    // stay held until the wipe is open.
    --operationsInFlight_;
    if (op->failed) eng::LogError("scene {} could not be loaded", name);
    OnSceneLoaded(name);
    Unlock();
}

void MasterManager::StartUnload(const std::string& name) {
    Session().isSceneUnloading = true;
    Lock();
    if (name == kLoot) isLootSceneLoaded = false;
    ++operationsInFlight_;
    eng::LogInfo("scene unload: {}", name);
    auto op = eng::E().scenes.UnloadAsync(name);
    // The hooks run once the unload has been requested, but before the routine that waits for its
    // end is started.
    if (name == kPlayer && hooks.playerSceneUnloading) hooks.playerSceneUnloading();
    if (name == kBoard && hooks.boardSceneUnloading) hooks.boardSceneUnloading();
    eng::E().StartRoutine(GetEntity(), PollUnload(std::move(op), name), "SceneUnload");
}

eng::Routine MasterManager::PollUnload(std::shared_ptr<eng::SceneOp> op, std::string name) {
    while (!op->isDone) co_await eng::NextFrame{};
    // Leaves isSceneLoading alone: new transitions stay refused until a scene of the current one
    // has loaded.
    --operationsInFlight_;
    Session().isSceneUnloading = false;
    Unlock();
}

// ---------------------------------------------------------------- the wipe

void MasterManager::FadeIn() {
    // Input stays blocked after the mask has shut; it is OpenWipe that gives it back. The lock
    // keeps the scenes queued by the caller waiting until the mask is closed, so the swap happens
    // out of sight.
    inputBlocked = true;
    Lock();
    eng::E().StartRoutine(GetEntity(), CloseWipe(), "Wipe");
}

void MasterManager::FadeOut() {
    Lock();
    eng::E().StartRoutine(GetEntity(), OpenWipe(), "Wipe");
}

// The mask moves kWipeSpeed units a second, one frame's worth at a time, until it is shut
// (or open). That is one timer: as many ticks as the frames the steps take, after which the
// mask has the size the last step gives. Under a paused clock it waits frame by frame.
eng::Routine MasterManager::MoveWipe(float direction) {
    auto& clock = eng::E().clock;
    auto done = [&] { return direction < 0.0f ? maskHeight < 0.0f : maskHeight >= kWipeOpen; };
    // One tick's movement is 0 under a paused clock; the simulation below would then never end, so
    // this block is skipped and the frame loop takes over.
    if (const float step = kWipeSpeed * clock.OneTickDeltaTime(); step > 0.0f) {
        float width = maskWidth, height = maskHeight;
        int64_t frames = 0;
        // Counts the steps by making them. Shutting from a height of 25 with a step of 10 gives
        // 15, 5, -5: three frames, ending at -5 rather than being clamped to 0. The condition is
        // the opposite of done, so the loop after this block normally has nothing left to do.
        for (; direction < 0.0f ? height >= 0.0f : height < kWipeOpen; ++frames) {
            width += direction * step;
            height += direction * step;
        }
        if (frames > 0) co_await eng::Ticks{frames};
        // Until here the members keep the size the wipe started with; both change in one go when
        // the timer ends.
        maskWidth = width;
        maskHeight = height;
    }
    while (!done()) {
        co_await eng::NextFrame{};
        const float step = kWipeSpeed * clock.deltaTime;
        maskWidth += direction * step;
        maskHeight += direction * step;
    }
}

eng::Routine MasterManager::CloseWipe() {
    ++wipesInFlight_;
    co_await MoveWipe(-1.0f);
    --wipesInFlight_;
    Unlock();
}

eng::Routine MasterManager::OpenWipe() {
    ++wipesInFlight_;
    co_await MoveWipe(1.0f);
    // The wipe's lock goes before input returns, and both wait for the mask to be fully open.
    --wipesInFlight_;
    Unlock();
    inputBlocked = false;
}

// ---------------------------------------------------------------- transitions

bool MasterManager::Accept(bool guardDeadPlayer) {
    // True from Begin until the first scene has loaded, so a second tap on a node during the wipe
    // is refused. Callers that pass true for the guard are refused for a dead player as well; the
    // main menu, rest and pack reward pass false.
    if (isSceneLoading) return false;
    if (guardDeadPlayer && hooks.playerIsDead && hooks.playerIsDead()) return false;
    return true;
}

// Only logs the new state. The caller sets currentState itself, after using the old one to choose
// what to unload.
void MasterManager::Begin(State newState) {
    eng::LogInfo("flow: {} -> {}", StateName(currentState), StateName(newState));
    isSceneLoading = true;
    FadeIn();
    (void)newState;
}

void MasterManager::StartMainMenu() {
    if (!Accept(false)) return;
    Begin(State::MAINMENU);
    // The loot scene has its own flag and no State value, so the switch below cannot account for
    // it.
    if (isLootSceneLoaded) UnloadScene(kLoot);
    switch (currentState) {
        case State::MAINMENU: UnloadScene(kMainMenu); break;
        case State::ENCOUNTER:
            UnloadScene(encounterSceneName);
            UnloadScene(kPlayer);
            UnloadScene(kBoard);
            break;
        case State::EVENT: UnloadScene(kPlayer); UnloadScene(kEvent); break;
        case State::MAP: UnloadScene(kPlayer); UnloadScene(kMap); break;
        case State::GAMEOVER: UnloadScene(kGameOver); break;
        case State::PACKREWARD: UnloadScene(kPackOpen); break;
        default: break;
    }
    currentState = State::MAINMENU;
    if (!isBackgroundLoaded) {
        LoadScene(kBackground);
        // Set when the load is queued rather than finished, so a following transition does not
        // queue the background twice.
        isBackgroundLoaded = true;
    }
    LoadScene(kMainMenu);
}

void MasterManager::StartMap() {
    if (!Accept(true)) return;
    const State from = currentState;
    Begin(State::MAP);
    // The player scene is not unloaded here: it stays through encounters, events and maps, and is
    // loaded further down only when coming from the main menu.
    switch (from) {
        case State::MAINMENU: UnloadScene(kMainMenu); break;
        case State::ENCOUNTER: UnloadScene(kBoard); UnloadScene(encounterSceneName); break;
        case State::EVENT: {
            if (hooks.saveRun) hooks.saveRun();
            // The act is reported from 1 but the step from 0: act 0, step 4, difficulty 0 gives
            // "c_act1_stage4_difficulty0_completed". Missing hooks fall back to act 1, step 0,
            // difficulty 0.
            const int act = hooks.currentAct ? hooks.currentAct() + 1 : 1;
            const int step = hooks.currentStep ? hooks.currentStep() : 0;
            const int difficulty = hooks.difficulty ? hooks.difficulty() : 0;
            if (hooks.analyticsEvent)
                hooks.analyticsEvent("c_act" + std::to_string(act) + "_stage" + std::to_string(step) + "_difficulty" +
                                     std::to_string(difficulty) + "_completed");
            if (!isBackgroundLoaded) {
                LoadScene(kBackground);
                isBackgroundLoaded = true;
            }
            UnloadScene(kEvent);
            break;
        }
        case State::REST: UnloadScene(kRest); break;
        case State::SHOP: UnloadScene(kShop); break;
        default: break;
    }
    currentState = State::MAP;
    if (from == State::MAINMENU) {
        if (!isBackgroundLoaded) {
            LoadScene(kBackground);
            isBackgroundLoaded = true;
        }
        LoadScene(kPlayer);
    }
    // Queued last, because its arrival opens the wipe and everything else should be in place by
    // then.
    LoadScene(kMap);
}

void MasterManager::StartEncounter(const std::string& encounterName) {
    if (!Accept(true)) return;
    const State from = currentState;
    Begin(State::ENCOUNTER);
    switch (from) {
        case State::MAINMENU: UnloadScene(kMainMenu); break;
        // Has to come before encounterSceneName is overwritten below, or the old encounter's name
        // would be lost and its scene would stay loaded.
        case State::ENCOUNTER: UnloadScene(encounterSceneName); UnloadScene(kBoard); break;
        case State::EVENT: UnloadScene(kEvent); break;
        case State::MAP: UnloadScene(kMap); break;
        default: break;
    }
    currentState = State::ENCOUNTER;
    encounterSceneName = encounterName;
    if (from == State::EMPTY || from == State::MAINMENU) LoadScene(kPlayer);
    LoadScene(kBoard);
    if (!isBackgroundLoaded) {
        LoadScene(kBackground);
        isBackgroundLoaded = true;
    }
    // The encounter goes last: the board's arrival only makes it the active scene, while the
    // encounter's runs the fight hook and opens the wipe.
    LoadScene(encounterName);
}

void MasterManager::StartEvent() {
    if (!Accept(true)) return;
    const State from = currentState;
    Begin(State::EVENT);
    if (from == State::MAP) UnloadScene(kMap);
    currentState = State::EVENT;
    LoadScene(kEvent);
}

void MasterManager::StartRest() {
    if (!Accept(false)) return;
    const State from = currentState;
    Begin(State::REST);
    if (from == State::MAP) UnloadScene(kMap);
    currentState = State::REST;
    if (!isBackgroundLoaded) {
        LoadScene(kBackground);
        isBackgroundLoaded = true;
    }
    LoadScene(kRest);
}

void MasterManager::StartShop() {
    if (!Accept(true)) return;
    const State from = currentState;
    Begin(State::SHOP);
    if (from == State::MAP) UnloadScene(kMap);
    currentState = State::SHOP;
    LoadScene(kShop);
}

void MasterManager::StartPackReward() {
    if (!Accept(false)) return;
    const State from = currentState;
    Begin(State::PACKREWARD);
    if (isBackgroundLoaded) {
        UnloadScene(kBackground);
        // Cleared together with the unload, so that a later move to the main menu or the map loads
        // the background again.
        isBackgroundLoaded = false;
    }
    switch (from) {
        case State::MAINMENU: UnloadScene(kMainMenu); break;
        case State::ENCOUNTER:
            UnloadScene(encounterSceneName);
            UnloadScene(kBoard);
            UnloadScene(kPlayer);
            break;
        case State::EVENT: UnloadScene(kPlayer); UnloadScene(kEvent); break;
        case State::MAP: UnloadScene(kPlayer); UnloadScene(kMap); break;
        default: break;
    }
    currentState = State::PACKREWARD;
    LoadScene(kPackOpen);
}

// ---------------------------------------------------------------- a scene has loaded

void MasterManager::OnSceneLoaded(const std::string& sceneName) {
    // Happens for whichever scene comes first, even the background or the player scene, and after
    // a failed load too.
    isSceneLoading = false;
    auto& scenes = eng::E().scenes;
    if (sceneName == kPlayer) {
        if (hooks.playerSceneLoaded) hooks.playerSceneLoaded();
    } else if (sceneName == kBoard) {
        // The draw pile is built when the fight starts, once its encounter has loaded.
        scenes.SetActiveScene(sceneName);
    } else if (sceneName == kMainMenu || sceneName == kMap || sceneName == kEvent || sceneName == kRest ||
               sceneName == kShop || sceneName == kPackOpen || sceneName == kGameOver || sceneName == kTreasure) {
        scenes.SetActiveScene(sceneName);
        FadeOut();
    } else if (!encounterSceneName.empty() && sceneName == encounterSceneName) {
        // Runs while the mask is still shut, so whatever the hook sets up is done before the wipe
        // starts to open.
        if (hooks.encounterSceneLoaded) hooks.encounterSceneLoaded();
        FadeOut();
    }
    // Called after each scene, including those without a branch above. currentState already names
    // the new screen, since the Start methods set it before the queue is served.
    if (hooks.arrangePlayerDisplay) hooks.arrangePlayerDisplay(currentState);
}
