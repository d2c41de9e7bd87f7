#pragma once
// Boots the whole game on an engine: the long-lived managers (flow, saves, texts, random
// streams), the start-up steps, every scene of the loop, and the hooks between the flow, the
// saves and the fight. The window, the headless modes, the bot and the tests all boot through
// here, by way of GameHost::Boot.
//
// Screens that are not built yet (main menu, event, rest site, shop, reward overlay, pack
// opening) are plain titled screens with the buttons that lead on; the rewards' "Collect"
// gives the coins and moves the map on.
#include "content/Card.h"
#include "engine/Game.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

class LootManager;
class MasterManager;

namespace GameBoot {

struct Options {
    std::optional<int> runSeed;     // every new run's map seed (unset: drawn, as on a phone)
    // The encounter of every new run's first fight: the act's opening pool holds only it, so
    // the map's first fight node leads there ("" = the pool as the run makes it).
    std::string firstEncounter;
    // The difficulty of the main menu's new runs, until the class screen offers the choice.
    int newRunDifficulty = 0;
};

// Creates the master entity and registers every scene; the start-up runs on the next frames.
// Callers go through GameHost, which owns the session and the engine this runs on.
MasterManager& Boot(eng::Game& game, const Options& options = {});

// The main menu's start of a game: with no run stored (or `fresh`), a new run of the class at
// the difficulty, locked and stored with the player data; then the class is remembered and
// the map opens. Continuing passes class 0 and keeps the stored run's own class and options.
void StartGame(MasterManager& flow, Card::Class playerClass, int difficulty, bool fresh);

// The analytics events the current session has sent so far (a recorder until the analytics
// service exists).
const std::vector<std::string>& AnalyticsEvents();

// The main menu's button that starts a new run of the class ("New Run: Kobold").
std::string NewRunLabel(Card::Class playerClass);

// Runs frames until the flow has settled in `state` (no scene operation or wipe in flight);
// false when that takes longer than maxSeconds of game time.
bool RunUntilSettled(eng::Game& game, int state, double maxSeconds = 30.0);

// The taps below are the bot's choices (BotCommands), each ticked until it is over (two frames).
// Taps the map's node button 0 to 2; false when it is not shown.
bool TapMapNode(eng::Game& game, int index);

// Taps the placeholder button with that label; false when there is none on screen.
bool TapButton(eng::Game& game, const std::string& label);
// Taps the screen object of the entity with this name; false when there is none.
bool TapEntity(eng::Game& game, const std::string& name);
// The entity a choice of the reward overlay is touched on ("Loot:Card2", "Loot:Skip",
// "Loot:Relic0"), asked once the touch guard has passed.
using RewardChoice = std::function<std::string(const LootManager&)>;
// Collects every entry of the open reward overlay as a player would, a touch an entry; a choice
// goes to `choose` (unset: the first card, else Skip). False when something could not be touched.
bool CollectRewards(eng::Game& game, const RewardChoice& choose = {});

}  // namespace GameBoot
