#pragma once
// Boots the whole game on an engine: the long-lived managers (flow, saves, texts, random
// streams), the start-up steps, every scene of the loop, and the hooks between the flow, the
// saves and the fight. The window, the headless modes and the tests all boot through here.
//
// Screens that are not built yet (main menu, event, rest site, shop, reward overlay, pack
// opening) are plain titled screens with the buttons that lead on; the rewards' "Collect"
// gives the coins and moves the map on.
#include "engine/Game.h"

#include <string>
#include <vector>

class MasterManager;

namespace GameBoot {

// Creates the master entity and registers every scene; the start-up runs on the next frames.
MasterManager& Boot(eng::Game& game);

// The analytics events the current session has sent so far (a recorder until the analytics
// service exists).
const std::vector<std::string>& AnalyticsEvents();

// Runs frames until the flow has settled in `state` (no scene operation or wipe in flight);
// false when that takes longer than maxSeconds of game time.
bool RunUntilSettled(eng::Game& game, int state, double maxSeconds = 30.0);

// Taps the map's node button 0 to 2; false when it is not shown.
bool TapMapNode(eng::Game& game, int index);

// Taps the placeholder button with that label; false when there is none on screen.
bool TapButton(eng::Game& game, const std::string& label);
// Taps the screen object of the entity with this name; false when there is none.
bool TapEntity(eng::Game& game, const std::string& name);
// Collects every entry of the open reward overlay as a player would, taking the first card of
// a card choice; false when an entry could not be touched.
bool CollectRewards(eng::Game& game);

}  // namespace GameBoot
