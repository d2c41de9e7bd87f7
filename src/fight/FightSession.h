#pragma once
// The fight's part of one game session: the card piles, the hand size, the combatant id
// counter and the living combatants, the live card values, the factories of enemies, statuses
// and relics, the installed relic set, and the hooks the flow, the screens, the sound and the
// bot install into a fight. Made the first time the game asks for it, with the enemy
// catalogue registered; destroyed with the session, so a new game starts from nothing.
//
// Never: holds screen objects, or is reached from another thread.
#include "fight/CharacterBuffDebuff.h"
#include "fight/DeckManager.h"
#include "fight/Enemy.h"
#include "fight/EnemyFactory.h"
#include "fight/LiveValues.h"
#include "fight/RelicFactory.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

class Card;
class Character;
class PlayerRelics;

// Hooks into a fight; unset = nothing happens.
struct FightHooks {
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
    // The two-panel close-up: the status on top, a keyword's name and description below.
    std::function<void(CharacterBuffDebuff&, const std::string& keyword)> openKeywordZoomPanel;
    // A combatant's cue for the screen (a hit, a heal, a death).
    std::function<void(const Character&, CharacterCue)> cueListener;
    // The flow says whether its current screen is a fight; unset = a fight is on while a board
    // exists.
    std::function<bool()> isInEncounter;
    // An enemy's status panels, to be shown.
    std::function<void(Enemy&, const std::array<Enemy::InfoPanel, Enemy::kInfoPanels>&)> showBuffDebuffGroup;
};

class FightSession {
public:
    // The current game's fight part, made on first use; throws std::logic_error outside a game.
    static FightSession& Current();
    // The current game's fight part, or nullptr (no game, or none made yet: destructors).
    static FightSession* Find();

    FightHooks hooks;

    // Cards laid out in the hand area; at most 4 after every adjustment.
    int currentHandSize = 0;
    // The last combatant id handed out; never reset within a session.
    int idCounter = 0;
    std::vector<Character*> characters;  // living combatants in creation order
    // The setting the board reads at the end of each card (from the saved settings).
    bool isAutoEndTurnOn = false;
    bool mainMenuShown = false;  // the collection screens show a slam's self-damage as 3

    DeckPiles deck;
    LiveValues liveValues;

    EnemyFactory::Registry enemyClasses;
    StatusFactory::Registry statusClasses{};
    RelicFactory::Registry relicClasses{};

    PlayerRelics* relics = nullptr;  // installed, not owned; nullptr = no relics
};
