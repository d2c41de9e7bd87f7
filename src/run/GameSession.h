#pragma once
// One game: everything a game holds and changes while it runs, in one object.
//
// Owns: the event bus, the card library and the fight piles, the lock counter, the hand size,
// the combatant id counter and the list of living combatants, the random generator and the
// nine named streams, the tuning values, the status templates, the live card values, the
// factories of enemies, statuses and relics, the installed relic set, value source and advert
// network, the run record a caller supplies, the analytics events sent, and the hooks the
// flow and the screens install.
//
// Who creates it: whoever starts a game (the app, the bot for each fight, a test fixture, a
// benchmark), before the engine it runs on, so that it outlives every entity:
//     GameSession session;
//     eng::Game game(options);
// It is the current session of the thread that made it, from its constructor to its
// destructor; one thread holds at most one at a time, and two threads may each run one.
// Creating and destroying it sets and clears every `instance` pointer of the game logic, so a
// game starts from the same state however many ran before it in the process.
//
// Never: holds screen objects, reads content files by itself, or is reached from another
// thread. Each game loads its content through its own engine's asset store; what sessions
// share never changes (constant tables, the empty defaults answered outside a game: no relics,
// plain card values, no adverts) or is made for threads (the process's log).
#include "combat/DeckManager.h"
#include "combat/LiveValues.h"
#include "combat/ObserverManager.h"
#include "combat/RelicFactory.h"
#include "combatants/CharacterBuffDebuff.h"
#include "combatants/Enemy.h"
#include "combatants/EnemyFactory.h"
#include "combatants/StatusTemplates.h"
#include "engine/Random.h"
#include "run/RandomManager.h"
#include "run/TuningValues.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

class GameData;
class PlayerRelics;
class RewardedAdvert;
class ValueSource;

// Hooks the flow, the screens, the sound and the bot install; unset = nothing happens.
struct SessionHooks {
    // Every post on the bus, subscribers or not (the headless bot hashes the event log).
    std::function<void(const std::string& key)> onPost;
    // The board finished a queue item (the bot's checked mode looks at the fight).
    std::function<void()> onItemFinished;
    // The board drew a card (the draw sound).
    std::function<void()> onDrawCardSound;
    // The turn manager saw the fight won / the end-turn button pressed.
    std::function<void()> onEncounterWon;
    std::function<void()> onEndTurnClick;
    // A card is at its highest level (it shows tier4).
    std::function<bool(const Card&)> isAtMaxLevel;
    // The player played a card by hand (the card-play hint ends).
    std::function<void()> onCardPlayedByPlayer;
    // The player's death is final: the game-over screen and the lost encounter.
    std::function<void()> onFinalDeath;
    // Show (true) or hide (false) the hand while the death popup is open.
    std::function<void(bool)> setHandVisible;
    // A button of the death popup was pressed (the click sound).
    std::function<void()> onButtonClick;
    // A flash (a status or relic icon popping) at a canvas position under a parent.
    std::function<eng::EntityRef(const std::string& sprite, eng::Vec2 position, eng::ScreenObject* parent)>
        procEffectFactory;
    // A relic type was gained or re-created (the relic table takes it out of its pool).
    std::function<void(RelicType)> onRelicGained;
    // The flash of a status (the player's StartProcEffect); the status close-up (mode 0 or 1).
    std::function<eng::EntityRef(CharacterBuffDebuff&)> startProcEffect;
    std::function<void(CharacterBuffDebuff&, int mode)> openZoomPanel;
    // A combatant's cue for the screen (a hit, a heal, a death).
    std::function<void(const Character&, CharacterCue)> cueListener;
    // An enemy's status panels, to be shown.
    std::function<void(Enemy&, const std::array<Enemy::InfoPanel, Enemy::kInfoPanels>&)> showBuffDebuffGroup;
    // Localises a card text (mode as LanguageManager::GetTextFromString); unset = as written.
    std::function<std::string(const std::string&, int mode)> textLookup;
};

class GameSession {
public:
    GameSession();
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // The session of this thread; throws std::logic_error when there is none.
    static GameSession& Current();
    // The session of this thread, or nullptr (destructors, and readers with a plain default).
    static GameSession* Find();

private:
    // First members: the generator exists before anything draws, and the session is current
    // from before its first member is built until after its last is destroyed.
    eng::Random::State generator_;
    struct Binding {
        explicit Binding(GameSession& session);
        ~Binding();
    } binding_;

public:
    ObserverManager bus;
    RandomManager random;
    TuningValues tuning;
    SessionHooks hooks;

    // The flow: held (raised) by queue items, deals, discards, enemy moves, flying cards and
    // the wipe; the effect queue only starts an item while it is 0.
    int lockCount = 0;
    bool isSceneUnloading = false;
    // Cards laid out in the hand area; at most 4 after every adjustment.
    int currentHandSize = 0;
    // The last combatant id handed out; never reset within a session.
    int idCounter = 0;
    std::vector<Character*> characters;  // living combatants in creation order
    // The setting the board reads at the end of each card (from the saved settings).
    bool isAutoEndTurnOn = false;

    DeckPiles deck;
    StatusTemplates statusTemplates;
    LiveValues liveValues;
    bool mainMenuShown = false;  // the collection screens show a slam's self-damage as 3

    EnemyFactory::Registry enemyClasses;
    StatusFactory::Registry statusClasses{};
    RelicFactory::Registry relicClasses{};

    // Installed, not owned; nullptr = the plain default of each.
    GameData* runRecord = nullptr;  // a run record of the caller's own instead of the saved run
    PlayerRelics* relics = nullptr;
    ValueSource* valueSource = nullptr;
    RewardedAdvert* advert = nullptr;

    // Texts already warned about (a repeat count over the limit is said once per text).
    std::set<std::string, std::less<>> warnedRepeatTexts;
    // The analytics events sent so far (a recorder until the analytics service exists).
    std::vector<std::string> analyticsEvents;
};

// Shorthand for code that runs inside the current game.
inline GameSession& Session() { return GameSession::Current(); }
