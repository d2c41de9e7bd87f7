#pragma once
// The map screen: which nodes a step offers, the act and step counters, and the presses on the
// nodes. The map is no stored graph: each time the screen is shown the nodes of the run's step
// are worked out again from the map seed, the act, the step and a few run counters, with all
// streams re-seeded first, so the same step always offers the same nodes.
//
// Owns: the three node buttons and the two counter texts of the map scene. Reads and changes
// the run record (the step's counters, the encounter pools, the events visited).
// Called by: the scene flow (created with "MapScene"), its buttons, the bus (the end of a
// treasure's rewards). Never advances the map step: the screen that ends a node does that.
#include "engine/Entity.h"
#include "engine/ScreenObject.h"
#include "run/LootManager.h"
#include "run/MapButton.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

class GameData;

class MapManager : public eng::Component {
public:
    using MapNodeType = MapButton::MapNodeType;

    MapManager();
    ~MapManager() override;
    static thread_local MapManager* instance;

    std::array<MapButton*, 3> mapButtons{};  // left to right
    eng::ScreenRef chapterProgressText;     // "Act 1/3"
    eng::ScreenRef stageProgressText;       // "Stage 1/12"
    std::string curse = "Curse";            // the card a treasure adds with RINGOFSILVIANUS

    // What the presses ask of the rest of the game (GameBoot installs them).
    struct Hooks {
        std::function<void(std::vector<RewardData>)> showRewards;  // queue them and load the overlay
        std::function<void()> buttonClick;                     // the click sound
    } hooks;

    // The nodes of the run's current step, left to right (re-seeds every stream first).
    static std::vector<MapNodeType> DecideNodeTypes(const GameData& run);
    // Steps 3, 4, 5, 8, 10 (and 9 after an elite win): elite and event by chance (d, e, f drawn
    // from 0 to 99), a shop at step 8 of the later acts, a rest at step 10, normal fights to fill.
    static std::vector<MapNodeType> RandomRule(const GameData& run, int d, int e, int f);
    // Gives the buttons the step's nodes and shows or hides them.
    void DecideMapNodes();
    // The counters' texts for the run's act and step.
    void SetCounters();
    // What showing the screen does: the nodes, then the counters.
    void Show();

    void Press(MapNodeType type);
    void NormalFightPressed();
    void EliteFightPressed();
    void BossPressed(bool overrideAd = false);
    void RandomEventPressed();
    void RestPressed();
    void ShopPressed();
    void TreasurePressed();
    void OnTreasureLootFinished();

    const eng::HandlerTable& Handlers() const override;

private:
    static std::vector<MapNodeType> RandomNodes(const GameData& run);
    // The common first steps of every press: the log line with the saves, the click, the
    // streams re-seeded for the step; the full-screen advert unless `boss`.
    void PressCommon(MapNodeType type);
    void StartPoolFight(int encounterType);
};

// Builds the map screen into the scene (panel, counters, three buttons) and shows the step.
MapManager& CreateMapManager(const std::string& sceneName);
