// Encounters and enemy definitions as data: the shipped first-act encounters and enemies, and
// how bad or missing data is logged and skipped (on the tests' own enemies).
#include "content/EnemyDefinition.h"
#include "engine/SkeletonAnimation.h"
#include "fight/FightFixture.h"
#include "run/EncounterData.h"

#include <gtest/gtest.h>

using namespace fighttest;
using nlohmann::json;

namespace {

// How encounters and definitions are read, on the tests' own enemies.
class EncounterTest : public FightTest {};
// The shipped first act itself.
class ShippedEncounterTest : public FightTest {
protected:
    // Replaces the tests' own content with the shipped assets; the rest of the fixture stays the
    // same.
    ShippedEncounterTest() : FightTest(CARDMIRE_TEST_ASSETS) {}
};

// The enemy classes whose shipped definitions are checked below; a class that is not listed here
// is not covered.
const std::vector<std::string> kActOneClasses{"BlueGeonid", "YellowGeonid", "FlyingSkull", "MageGrung",
                                              "SneakyGrung", "MadGrung",   "Monodrome"};

TEST_F(ShippedEncounterTest, TheInitialEncountersOfActOneAreGentle) {
    for (int n = 1; n <= 4; ++n) {
        const std::string name = "Act1_" + std::to_string(n);
        // A new capture for each encounter, so a logged line is blamed on the encounter that
        // caused it.
        eng::LogCapture log;
        std::optional<EncounterData> encounter = EncounterData::Load(engine->assets, name);
        ASSERT_TRUE(encounter) << name;
        const std::vector<Enemy*> enemies = SpawnEncounter(*encounter, name);
        // Loading and spawning must be silent: each captured line, apart from the one excused
        // below, fails the test with its text.
        for (const std::string& line : log.Lines()) {
            // The status cards come with the card content; until then only their absence is told.
            if (!engine->assets.Exists("Cards", "Wound") && line.find("Wound") != std::string::npos) continue;
            ADD_FAILURE() << name << ": " << line;
        }
        // An enemy that cannot be made is skipped and not fatal, so only comparing the counts
        // shows that one is absent.
        ASSERT_EQ(enemies.size(), encounter->enemies.size()) << name;
        EXPECT_GE(enemies.size(), 1u) << name;
        EXPECT_LE(enemies.size(), 2u) << name;
        // Sums the base health of the whole encounter, so two enemies share the limit of 50 that
        // one enemy has alone.
        int total = 0;
        for (size_t i = 0; i < enemies.size(); ++i) {
            const Enemy& e = *enemies[i];
            EXPECT_EQ(e.GetEntity().scene, name);
            const eng::ScreenObject& screen = *e.GetEntity().ScreenIfAny();
            EXPECT_EQ(screen.position, encounter->enemies[i].position);
            EXPECT_LT(screen.position.y, eng::kCanvasHeight / 2.0f) << name;  // the upper half
            EXPECT_EQ(screen.size, (eng::Vec2{EnemyFactory::kWidth, EnemyFactory::kHeight}));
            total += e.baseHealth;
        }
        EXPECT_LE(total, 50) << name << ": an initial fight is one or two weak enemies";
    }
    // They join the board in file order on their first frame.
    Step();
    // The enemies of all four encounters are still in the world, so the board holds them together:
    // six in all, from fights of one or two.
    EXPECT_EQ(board->enemyList.size(), 6u);
    for (Enemy* e : board->enemyList) EXPECT_TRUE(e->nextAttack.has_value());
}

// Every first-act enemy has a definition whose moves fit the class and the first act.
TEST_F(ShippedEncounterTest, TheFirstActEnemiesHaveTheirDefinitions) {
    for (const std::string& cls : kActOneClasses) {
        // Adds the class name to each failure inside the loop, since the checks themselves do not
        // say which enemy they concern.
        SCOPED_TRACE(cls);
        EXPECT_TRUE(EnemyFactory::IsRegistered(cls));
        std::optional<EnemyDefinition> def = EnemyDefinition::Load(engine->assets, cls);
        ASSERT_TRUE(def);
        EXPECT_GE(def->baseHealth, 16);
        EXPECT_LE(def->baseHealth, 50);
        for (const auto& [field, move] : def->moves) {
            SCOPED_TRACE(field);
            // The move carries the name of the field it was read from, so the two cannot drift
            // apart.
            EXPECT_EQ(move.name, field);
            // Must stop here when the list is empty, because front() is called on it further down.
            ASSERT_FALSE(move.effects.empty());
            bool attacks = false;
            for (const CardEffect& line : move.effects) {
                EXPECT_TRUE(line.effectType == CardEffect::EffectType::DAMAGE ||
                            line.effectType == CardEffect::EffectType::HEAL ||
                            line.effectType == CardEffect::EffectType::ARMOUR ||
                            line.effectType == CardEffect::EffectType::BUFFDEBUFF);
                // Stays true once a damage line has been seen, wherever it stands in the move.
                attacks = attacks || line.effectType == CardEffect::EffectType::DAMAGE;
            }
            if (attacks) {
                // The first line decides the shown number: attacks lead with their damage.
                EXPECT_EQ(move.effects.front().effectType, CardEffect::EffectType::DAMAGE);
                const CardEffect& hit = move.effects.front();
                // The limit applies to the whole attack and not to one hit: a value of 3 repeated
                // twice counts as 6 and passes, while 5 repeated three times gives 15 and fails.
                const int total = hit.GetValue() * hit.GetRepeatCount();
                EXPECT_GE(total, 4);
                EXPECT_LE(total, 12);
            }
        }
        Enemy& e = Catalogue(cls);
        // The definition and the made enemy must agree both ways: a figure where one is promised
        // and none where it is not.
        EXPECT_EQ(e.figure != nullptr, def->hasFigure);
        if (e.figure) {
            EXPECT_EQ(e.figure->CurrentName(), "idle");
        }
    }
}

TEST_F(EncounterTest, AnEnemyThatCannotBeMadeIsLoggedAndSkipped) {
    // Of the six entries only the first and the last become enemies. Entry 3 has no y and is
    // dropped while reading; entries 1, 2 and 4 are read but dropped while spawning, for an
    // unknown definition, an unknown class and a definition name that is a path.
    const json data = json::parse(R"({"enemies": [
        {"class": "BlueGeonid", "position": {"x": 300, "y": 600}},
        {"class": "BlueGeonid", "definition": "NoSuchGeonid", "position": {"x": 500, "y": 600}},
        {"class": "Dragonfly", "position": {"x": 600, "y": 600}},
        {"class": "MadGrung", "position": {"x": 700}},
        {"class": "SneakyGrung", "definition": "../Encounters/Act1_1", "position": {"x": 800, "y": 600}},
        {"class": "SneakyGrung", "position": {"x": 800, "y": 600}, "links": {"duergar": "nobody", "isAsleep": true}}
    ]})");
    eng::LogCapture log;
    std::optional<EncounterData> encounter = EncounterData::FromJson(data, "Broken");
    ASSERT_TRUE(encounter);
    EXPECT_EQ(encounter->enemies.size(), 5u);  // the entry without a y is refused
    // Entries are numbered from 0 in the message, so this is the fourth one.
    EXPECT_TRUE(log.Contains("enemies[3]"));
    const std::vector<Enemy*> enemies = SpawnEncounter(*encounter, "Broken");
    // Five were read and three of them cannot be made. The wrong links of the last entry are
    // logged but do not cost the enemy its place.
    ASSERT_EQ(enemies.size(), 2u);
    // The entry gives no definition, so the class name is used in its place.
    EXPECT_EQ(enemies[0]->definitionName, "BlueGeonid");
    EXPECT_EQ(enemies[1]->definitionName, "SneakyGrung");
    EXPECT_TRUE(log.Contains("NoSuchGeonid"));
    EXPECT_TRUE(log.Contains("Dragonfly"));
    EXPECT_TRUE(log.Contains("not a plain asset name"));
    // The link duergar exists, but its target does not; isAsleep is not a link at all, so it gets
    // a different message.
    EXPECT_TRUE(log.Contains("names no enemy 'nobody'"));
    EXPECT_TRUE(log.Contains("has no link 'isAsleep'"));
    // Enemies join the board on their first frame, so a half-made one would only show up after a
    // step.
    Step();
    EXPECT_EQ(board->enemyList.size(), 2u);  // nothing half-made was left behind
}

TEST_F(EncounterTest, NamesThatLeaveTheirFolderAreRefused) {
    eng::LogCapture log;
    EXPECT_FALSE(EncounterData::Load(engine->assets, "../Enemies/BlueGeonid"));
    // A plain name without a file behind it: it also gives no encounter, but for a different
    // reason than the two paths around it.
    EXPECT_FALSE(EncounterData::Load(engine->assets, "Act1_99"));
    EXPECT_FALSE(EnemyDefinition::Load(engine->assets, "/etc/passwd"));
    // At least one refusal for each of the two names that contain a path.
    EXPECT_GE(log.Count("refused"), 2u);
}

// One bad definition: the name becomes part of the test's name, and logged is a piece of the
// message that must appear.
struct BadDefinitionCase {
    const char* name;
    const char* json;
    const char* logged;
};

class BadDefinitions : public EncounterTest, public ::testing::WithParamInterface<BadDefinitionCase> {};

// A definition can fail in two places: while it is read, or when it is applied to a class that
// needs more than it offers. Both must log the reason, so the capture spans both.
TEST_P(BadDefinitions, AreRefusedWithTheirReason) {
    const BadDefinitionCase& c = GetParam();
    eng::LogCapture log;
    std::optional<EnemyDefinition> def = EnemyDefinition::FromJson(json::parse(c.json), "Bad");
    if (def) {
        // Readable, but the class misses a move it needs.
        Enemy* enemy = nullptr;
        eng::Entity& e = world().Create("Bad", "Encounter");
        // The class is fixed to BlueGeonid, which needs a move called strike; the MissingMove case
        // offers only hook and is turned down here.
        enemy = EnemyFactory::AttachTo("BlueGeonid", e);
        ASSERT_NE(enemy, nullptr);
        EXPECT_FALSE(enemy->ApplyDefinition(*def));
    }
    EXPECT_TRUE(log.Contains(c.logged)) << c.logged;
}

// The lambda names each test after its case, so a failure reads ZeroHealth and not a number.
// GoogleTest accepts only letters, digits and underscores there, and each name may occur once.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadDefinitions,
    ::testing::Values(
        BadDefinitionCase{"NoHealth", R"({"creatureName": "x", "moves": {}})", "baseHealth"},
        BadDefinitionCase{"ZeroHealth", R"({"creatureName": "x", "baseHealth": 0, "moves": {}})", "above 0"},
        BadDefinitionCase{"BadMove", R"({"creatureName": "x", "baseHealth": 5, "moves": {"hook": {"effects": []}}})",
                          "intentionType"},
        BadDefinitionCase{"ShortOffset", R"({"creatureName": "x", "baseHealth": 5, "effectOffSet": [1], "moves": {}})",
                          "effectOffSet"},
        BadDefinitionCase{"MissingMove",
                          R"({"creatureName": "x", "baseHealth": 5, "moves": {"hook": {"intentionType": 0}}})",
                          "move 'strike' is missing"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
