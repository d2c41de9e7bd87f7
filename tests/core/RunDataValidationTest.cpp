// A stored run is checked as it is read: numbers out of range are repaired to the nearest valid
// value (and written back), a run that cannot go on is set aside with its text kept, and the
// player is told once at the main menu.
#include "core/RunDataValidation.h"
#include "core/SaveLoadManager.h"
#include "engine/AssetStore.h"
#include "engine/Log.h"
#include "engine/PreferenceStore.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

using nlohmann::ordered_json;

namespace {

// Knows the cards "Slash" and "Harden".
const std::string kFixtureAssets = std::string(CARDMIRE_TEST_FIXTURES) + "/runs";

// The baseline that each case changes in one place. Its numbers sit well inside the limits (step 4
// of 11, health 50 of 70, seed 4321 of 9999) and its cards are in the fixture library, so a repair
// or refusal can only come from the case's own change. Keep it valid when the limits move, or the
// unchanged cases fail.
std::string GoodRunText() {
    GameData run;
    run.playerClass = Card::Class::SLIME;
    run.difficultyLevel = 2;
    run.currentAct = 1;
    run.mapStateData.currentStep = 4;
    run.mapStateData.eliteFightCount = 1;
    run.mapStateData.seed = 4321;
    run.currentHp = 50;
    run.maxHp = 70;
    run.maxMana = 3;
    run.coin = 40;
    run.relicDataList = {RelicData(RelicType::GOOPCORE, 0)};
    run.baseLibraryCardList = {"Slash", "Slash", "Harden"};
    return SaveDataToText(run);
}

enum class Outcome { UNCHANGED, REPAIRED, SETASIDE };

struct RunCase {
    const char* what;
    // Works on the parsed text instead of a GameData, so a case can also erase a member or add an
    // entry the struct would not produce.
    std::function<void(ordered_json&)> change;  // applied to the good run's stored text
    Outcome outcome;
    // May stay empty only for set-aside cases, which leave no run to read. The other two outcomes
    // call it, and calling an empty std::function throws.
    std::function<int(const GameData&)> read = nullptr;  // the field as loaded
    int expected = 0;
};

int Act(const GameData& r) { return r.currentAct; }
int Step(const GameData& r) { return r.mapStateData.currentStep; }
int Health(const GameData& r) { return r.currentHp; }
int MaxHealth(const GameData& r) { return r.maxHp; }
int DeckSize(const GameData& r) { return static_cast<int>(r.baseLibraryCardList.size()); }

struct Loaded {
    std::optional<GameData> run;
    std::optional<std::string> notice;
};

// Each call stands for one start of the game: a new manager, one load, then the notice is taken.
// The run is copied into the result because the manager ends with this function. What one call
// passes to the next goes through the store alone.
Loaded LoadRun(eng::PreferenceStore& store, const eng::AssetStore& assets) {
    SaveLoadManager manager(store, &assets);
    manager.LoadGameData();
    return {manager.gameData, manager.TakeRecoveredNotice()};
}

}  // namespace

TEST(RunDataValidationTest, StoredRunsAreRepairedOrSetAsideAndThePlayerIsToldOnce) {
    // Limits are probed from both sides where it matters: step 11 stays and step 12 becomes 11.
    // With a stored maximum of 0 and health 50, the maximum becomes 1 and health must then follow
    // it to 1, so health is held to the repaired maximum, not the stored one. Unknown relics and
    // cards are dropped one by one, which leaves 2 of the 4 deck names; a deck that holds nothing
    // else ends like an empty one and is set aside.
    const RunCase cases[] = {
        {"a good run", [](ordered_json&) {}, Outcome::UNCHANGED, Act, 1},
        {"act 0", [](ordered_json& j) { j["currentAct"] = 0; }, Outcome::UNCHANGED, Act, 0},
        {"act 99", [](ordered_json& j) { j["currentAct"] = 99; }, Outcome::REPAIRED, Act, 2},
        {"act -1", [](ordered_json& j) { j["currentAct"] = -1; }, Outcome::REPAIRED, Act, 0},
        {"step -1", [](ordered_json& j) { j["mapStateData"]["currentStep"] = -1; }, Outcome::REPAIRED, Step, 0},
        {"step 11", [](ordered_json& j) { j["mapStateData"]["currentStep"] = 11; }, Outcome::UNCHANGED, Step, 11},
        {"step 12", [](ordered_json& j) { j["mapStateData"]["currentStep"] = 12; }, Outcome::REPAIRED, Step, 11},
        {"step 13", [](ordered_json& j) { j["mapStateData"]["currentStep"] = 13; }, Outcome::REPAIRED, Step, 11},
        {"health -5", [](ordered_json& j) { j["currentHp"] = -5; }, Outcome::REPAIRED, Health, 1},
        {"health 0", [](ordered_json& j) { j["currentHp"] = 0; }, Outcome::REPAIRED, Health, 1},
        {"health above max", [](ordered_json& j) { j["currentHp"] = 95; }, Outcome::REPAIRED, Health, 70},
        {"max health 0", [](ordered_json& j) { j["maxHp"] = 0; }, Outcome::REPAIRED, MaxHealth, 1},
        {"max health 0, health follows", [](ordered_json& j) { j["maxHp"] = 0; }, Outcome::REPAIRED, Health, 1},
        {"max health 100000", [](ordered_json& j) { j["maxHp"] = 100000; }, Outcome::REPAIRED, MaxHealth, 9999},
        {"coins -3", [](ordered_json& j) { j["coin"] = -3; }, Outcome::REPAIRED, [](const GameData& r) { return r.coin; }, 0},
        {"mana -1", [](ordered_json& j) { j["maxMana"] = -1; }, Outcome::REPAIRED,
         [](const GameData& r) { return r.maxMana; }, 0},
        {"difficulty 1000", [](ordered_json& j) { j["difficultyLevel"] = 1000; }, Outcome::REPAIRED,
         [](const GameData& r) { return r.difficultyLevel; }, 99},
        {"daily challenge 9", [](ordered_json& j) { j["dailyChallange"] = 9; }, Outcome::REPAIRED,
         [](const GameData& r) { return static_cast<int>(r.dailyChallange); }, 6},
        {"elite count -1", [](ordered_json& j) { j["mapStateData"]["eliteFightCount"] = -1; }, Outcome::REPAIRED,
         [](const GameData& r) { return r.mapStateData.eliteFightCount; }, 0},
        {"seed 12000", [](ordered_json& j) { j["mapStateData"]["seed"] = 12000; }, Outcome::REPAIRED,
         [](const GameData& r) { return r.mapStateData.seed; }, 9999},
        {"unknown relic", [](ordered_json& j) { j["relicDataList"].push_back({{"relicType", 999}, {"X", 0}}); },
         Outcome::REPAIRED, [](const GameData& r) { return static_cast<int>(r.relicDataList.size()); }, 1},
        {"unknown card names in the deck",
         [](ordered_json& j) { j["baseLibraryCardList"] = {"Slash", "Nonsense", "Harden", "../Slash"}; },
         Outcome::REPAIRED, DeckSize, 2},
        {"class 7", [](ordered_json& j) { j["playerClass"] = 7; }, Outcome::SETASIDE},
        {"class -1", [](ordered_json& j) { j["playerClass"] = -1; }, Outcome::SETASIDE},
        {"empty deck", [](ordered_json& j) { j["baseLibraryCardList"] = ordered_json::array(); }, Outcome::SETASIDE},
        {"no deck at all", [](ordered_json& j) { j.erase("baseLibraryCardList"); }, Outcome::SETASIDE},
        {"only unknown cards", [](ordered_json& j) { j["baseLibraryCardList"] = {"Nonsense"}; }, Outcome::SETASIDE},
    };
    // The deck cases depend on this library: without one, card names are not judged at all, as the
    // last test shows.
    const eng::AssetStore assets(kFixtureAssets);
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Parsed anew for each case so that changes do not pile up. The ordered form keeps the
        // members in the order they were written.
        ordered_json j = ordered_json::parse(GoodRunText());
        c.change(j);
        const std::string stored = j.dump();
        // A new store holding only the run itself and no good copy, so the result rests on the
        // check of this one text.
        auto store = eng::PreferenceStore::InMemory();
        store->Set("gameData", stored);

        eng::LogCapture log;
        const Loaded first = LoadRun(*store, assets);
        switch (c.outcome) {
            case Outcome::UNCHANGED:
                // The run is dereferenced next, so a missing one has to stop here. This ends the
                // whole test, and later cases do not run.
                ASSERT_TRUE(first.run);
                EXPECT_EQ(c.read(*first.run), c.expected);
                EXPECT_FALSE(first.notice) << *first.notice;
                // Compared as text, so even a harmless rewrite of a valid run would fail.
                EXPECT_EQ(store->Get("gameData"), stored);
                break;
            case Outcome::REPAIRED:
                ASSERT_TRUE(first.run);
                EXPECT_EQ(c.read(*first.run), c.expected);
                // Compares an optional with a string: a missing notice fails the check instead of
                // being dereferenced.
                EXPECT_EQ(first.notice, std::string(RunDataValidation::kRepairedSentence));
                EXPECT_TRUE(log.Contains("stored run: ")) << "each repair is logged";
                // Written back at once: the next start reads the repaired run and says nothing.
                EXPECT_EQ(c.read(SaveDataFromText<GameData>(store->Get("gameData").value_or(""))), c.expected);
                break;
            case Outcome::SETASIDE:
                EXPECT_FALSE(first.run);
                EXPECT_EQ(first.notice, std::string(RunDataValidation::kSetAsideSentence));
                EXPECT_TRUE(log.Contains("the stored run cannot be continued"));
                // Setting aside is a move: the exact stored text goes to its own key, and both the
                // run and its good copy must be gone. A good copy left behind could be used to
                // recover the run that was just refused.
                EXPECT_EQ(store->Get("gameData.setaside"), stored) << "the run's text is kept";
                EXPECT_FALSE(store->Has("gameData"));
                EXPECT_FALSE(store->Has("gameData.good"));
                break;
        }
        // The second start proves that the first one finished its work. A repaired run now reads
        // as valid because the new text was stored, and a set-aside run is simply absent, so
        // neither has anything to tell.
        const Loaded second = LoadRun(*store, assets);
        EXPECT_EQ(second.run.has_value(), c.outcome != Outcome::SETASIDE);
        EXPECT_FALSE(second.notice) << "told once";
    }
}

// Three refused runs in a row must not overwrite one another. Each pass stores a run under the
// same key and loads it once; class 7 takes the plain set-aside key, 8 the one ending in 2, and 9
// the one ending in 3.
TEST(RunDataValidationTest, AnEarlierSetAsideRunKeepsItsPlace) {
    const eng::AssetStore assets(kFixtureAssets);
    auto store = eng::PreferenceStore::InMemory();
    for (const int cls : {7, 8, 9}) {
        ordered_json j = ordered_json::parse(GoodRunText());
        j["playerClass"] = cls;
        store->Set("gameData", j.dump());
        EXPECT_FALSE(LoadRun(*store, assets).run);
    }
    // Plain reading does not check the class range, so the number 7 comes back and shows which run
    // lies under which key.
    EXPECT_EQ(SaveDataFromText<GameData>(store->Get("gameData.setaside").value_or("")).playerClass,
              static_cast<Card::Class>(7));
    EXPECT_EQ(SaveDataFromText<GameData>(store->Get("gameData.setaside2").value_or("")).playerClass,
              static_cast<Card::Class>(8));
    EXPECT_EQ(SaveDataFromText<GameData>(store->Get("gameData.setaside3").value_or("")).playerClass,
              static_cast<Card::Class>(9));
}

// Calls the check directly and gives it no library. The run is looked at again after the call as
// well as the result, so a name dropped from the deck would show as size 0.
TEST(RunDataValidationTest, WithoutACardLibraryTheDecksNamesAreNotJudged) {
    GameData run = SaveDataFromText<GameData>(GoodRunText());
    run.baseLibraryCardList = {"Anything"};
    const RunDataValidation::Result result = RunDataValidation::Validate(run);
    EXPECT_FALSE(result.SetAside());
    EXPECT_FALSE(result.Repaired());
    EXPECT_EQ(run.baseLibraryCardList.size(), 1u);
    EXPECT_FALSE(result.Notice());
}
