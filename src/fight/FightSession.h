#pragma once
// The fight's part of one game session: the card piles, the hand size, the combatant id
// counter and the living combatants, the live card values, the factories of enemies, statuses
// and relics, the installed relic set, and the hooks the flow and the bot install into a fight.
// Made the first time the game asks for it; destroyed with the session, so a new game starts
// from nothing. The class catalogues are the process-wide ones until this game changes them.
//
// Never: holds screen objects, or is reached from another thread.
#include "fight/CharacterBuffDebuff.h"
#include "fight/DeckManager.h"
#include "fight/Enemy.h"
#include "fight/EnemyFactory.h"
#include "fight/LiveValues.h"
#include "fight/RelicFactory.h"
#include "fight/SharedTable.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class Card;
class CardObject;
class Character;
class PlayerRelics;

// Hooks into a fight where the flow or a rule must answer or act; unset = nothing happens. What
// the screen shows and plays of a fight is posted on the bus instead (fight/FightCues.h).
struct FightHooks {
    // The board finished a queue item (the bot's checked mode looks at the fight).
    std::function<void()> onItemFinished;
    // The turn manager saw the fight won.
    std::function<void()> onEncounterWon;
    // A card is at its highest level (it shows tier4).
    std::function<bool(const Card&)> isAtMaxLevel;
    // The player played a card by hand (the card-play hint ends: the player data marks it
    // finished and is saved).
    std::function<void()> onCardPlayedByPlayer;
    // The player's death is final: the game-over screen and the lost encounter.
    std::function<void()> onFinalDeath;
    // A relic type was gained or re-created (the relic table takes it out of its pool).
    std::function<void(RelicType)> onRelicGained;
    // The flow says whether its current screen is a fight; unset = a fight is on while a board
    // exists.
    std::function<bool()> isInEncounter;
    // The view has something of its own above the hand at this canvas point that takes a press
    // (a panel, a veil, a hidden hand); unset = no view, nothing blocks.
    std::function<bool(eng::Vec2)> viewBlocksPress;
};

class FightSession {
public:
    // The current game's fight part, made on first use; throws std::logic_error outside a game.
    static FightSession& Current() {
        if (current_) [[likely]] return *current_;
        return FindOrMake();
    }
    // The current game's fight part, or nullptr (no game, or none made yet: destructors).
    static FightSession* Find();

    FightSession() = default;
    ~FightSession();
    FightSession(const FightSession&) = delete;
    FightSession& operator=(const FightSession&) = delete;

    FightHooks hooks;

    // Cards laid out in the hand area; at most 4 after every adjustment.
    int currentHandSize = 0;
    // The last combatant id handed out; never reset within a session.
    int idCounter = 0;
    std::vector<Character*> characters;  // living combatants in creation order
    std::vector<CardObject*> cards;      // living card objects in creation order
    // Of them, those whose rest ends with their shrinking, and the earliest shown moment
    // through which all of them still rest.
    int cardsRestingInPile = 0;
    int64_t pileRestThrough = 0;
    // The setting the board reads at the end of each card (from the saved settings).
    bool isAutoEndTurnOn = false;
    bool mainMenuShown = false;  // the collection screens show a slam's self-damage as 3

    DeckPiles deck;
    LiveValues liveValues;

    SharedTable<EnemyFactory::Registry> enemyClasses{EnemyFactory::Catalogue()};
    SharedTable<StatusFactory::Registry> statusClasses{StatusFactory::Catalogue()};
    SharedTable<RelicFactory::Registry> relicClasses{RelicFactory::Catalogue()};

    PlayerRelics* relics = nullptr;  // installed, not owned; nullptr = no relics

private:
    static FightSession& FindOrMake();  // Current's first call in a session
    // The part of this thread's session, once found: the fight asks for it many times a frame.
    // A session's parts live and die on its thread, and the part forgets itself as it goes.
    static inline thread_local FightSession* current_ = nullptr;
};
