#pragma once
// Builds the pieces of a fight: the content tables every fight reads (cards, statuses, texts),
// the board scene (board, turn manager, end-turn button), the player and an encounter's enemies,
// and starts the turn flow. The scene flow calls these from its scene factories; tests and the
// headless bot call them directly to set up a fight in a few lines.
#include "content/Card.h"
#include "engine/Scene.h"
#include "run/EncounterData.h"

#include <string>
#include <vector>

class BoardManager;
class Enemy;
class GameManager;
class PlayerManager;
class SaveLoadManager;
namespace eng { class Engine; class Entity; }

namespace FightSetup {

inline constexpr const char* kBoardScene = "BoardScene";
inline constexpr const char* kPlayerScene = "PlayerScene";

// Loads what every fight reads, once per engine: the card library, the status templates and
// the language table (English unless given), and installs the live card values.
void LoadContent(eng::Engine& engine, const std::string& language = "english");

// The card library, the one way it is built: every definition under "Cards/Classes" and
// "Cards", the owned-card records from the saves (none without them), and the texts in the
// loaded language. Every later copy of a card shows the level the player owns.
void LoadCardLibrary(eng::Engine& engine, SaveLoadManager* saves);

// The fight board: an entity with BoardManager and GameManager, and the end-turn button.
void BuildBoardScene(eng::Engine& engine, const std::string& sceneName = kBoardScene);

// The enemies of an encounter, by its asset name; an encounter that cannot be read gives none.
std::vector<Enemy*> BuildEncounter(eng::Engine& engine, const std::string& encounterName, const std::string& sceneName);
// An encounter made on the spot from enemy class names, standing side by side.
EncounterData MakeEncounter(const std::vector<std::string>& enemyClasses, const std::string& name = "Custom");

// The fight begins: the piles are built from the run deck, the board and the turn flow start.
void StartFight();

// True while the next frame would change something through a per-frame check rather than a
// timer: the flow about to start a scene operation, the rewards about to finish, the board's duties (the queue pump, the
// hand upkeep, a played card resolved, the automatic end of turn, a held card), an enemy's
// set-up or the first frame of its fade, a card's per-frame check. The clock jumps otherwise.
bool NeedsFrames();
// The part of NeedsFrames that reads the pointer: the aimed enemy, a held card. The clock asks
// it about a queued pointer move while NeedsFrames says no with the pointer where it stands.
bool PointerNeedsFrames();

// Every encounter the assets hold ("Act1_1", ...), sorted.
std::vector<std::string> EncounterNames(eng::Engine& engine);

// Adds "BoardScene" and "PlayerScene" to a table of scene factories. The encounter scenes are
// the flow's: each holds its enemies and the encounter manager with the ways out of the fight.
void AddScenes(eng::SceneManager::FactoryTable& table);

}  // namespace FightSetup
