// Whole runs through the real boot: the bot goes from the main menu across the map, fights,
// rewards and placeholder screens to the run's end with every fight rule checked; the same seed
// plays the same run; and the boot itself installs the save hooks a run needs.
#include "app/GameBoot.h"
#include "app/GameHost.h"
#include "app/RunAutoplay.h"
#include "core/SaveLoadManager.h"
#include "engine/Log.h"
#include "fight/PlayerManager.h"
#include "run/MasterManager.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

AutoplayOptions Checked() {
    AutoplayOptions options;
    options.assets = CARDMIRE_TEST_ASSETS;
    options.check = true;
    return options;
}

}  // namespace

TEST(WholeRunTest, RunsEndAtDeathOrTheLastBossWithNoRuleBroken) {
    std::ostringstream out;
    const RunSummary sum = RunWholeRuns(Checked(), 4, out);
    EXPECT_EQ(sum.failures, 0) << out.str();
    EXPECT_EQ(sum.wins + sum.losses, 4) << out.str();
    EXPECT_GT(sum.meanFightsWon, 1.0) << "the runs went on past their first fight:\n" << out.str();
    EXPECT_NE(out.str().find("summary: runs=4 "), std::string::npos) << out.str();
}

TEST(WholeRunTest, TheSameSeedPlaysTheSameRunAndAWonRunReachesTheThirdAct) {
    // Seed 2 (KOBOLD) wins on the shipped content; the line names where it ended.
    const RunResult a = PlayOneRun(Checked(), 2, "KOBOLD");
    const RunResult b = PlayOneRun(Checked(), 2, "KOBOLD");
    EXPECT_EQ(a.Line(), b.Line());
    ASSERT_NE(a.result, "FAIL") << a.Line();
    if (a.result == "WIN") {
        EXPECT_EQ(a.end, "last-boss");
        EXPECT_EQ(a.act, 3);
        EXPECT_GE(a.score, 1000);
    } else {
        EXPECT_EQ(a.end, "death");
    }
    EXPECT_GT(a.deckSize, 10) << "reward cards joined the deck";
}

TEST(WholeRunTest, ARunAtAHigherDifficultyIsStartedAtIt) {
    eng::LogCapture log;
    AutoplayOptions options = Checked();
    options.difficulty = 3;
    const RunResult r = PlayOneRun(options, 9, "SLIME");
    EXPECT_NE(r.result, "FAIL") << r.Line();
    EXPECT_NE(r.Line().find("difficulty=3"), std::string::npos);
    EXPECT_TRUE(log.Contains("new run: class 0, difficulty 3, map seed 9"));
}

TEST(WholeRunTest, TheBootInstallsTheSaveHooksOfARun) {
    eng::LogCapture log;
    GameHost host({.assets = CARDMIRE_TEST_ASSETS, .seed = 12, .clockJump = true});
    host.Boot();
    ASSERT_TRUE(GameBoot::RunUntilSettled(host.Game(), static_cast<int>(MasterManager::State::MAINMENU)));
    EXPECT_TRUE(log.Contains("events: no event catalogue yet, the dictionary is empty"));
    ASSERT_TRUE(GameBoot::TapButton(host.Game(), GameBoot::NewRunLabel(Card::Class::KOBOLD)));
    ASSERT_TRUE(GameBoot::RunUntilSettled(host.Game(), static_cast<int>(MasterManager::State::MAP)));
    EXPECT_TRUE(log.Contains("events: no event catalogue yet, the new run's event lists stay empty"));

    SaveLoadManager& saves = *SaveLoadManager::instance;
    ASSERT_TRUE(static_cast<bool>(saves.links.setAmbienceVolume)) << "the settings' music switch reaches the ambience";
    saves.links.setAmbienceVolume(0.0f);  // without a window there is no sound manager: nothing happens

    // The end of an act refills the player's health, and the run stores it.
    PlayerManager& player = *PlayerManager::instance;
    player.currentHealth = 5;
    saves.ActFinished();
    EXPECT_EQ(player.currentHealth, player.GetMaxHealth());
    EXPECT_EQ(saves.gameData->currentHp, player.GetMaxHealth());
}
