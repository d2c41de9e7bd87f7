// The status templates of the asset data, and what a bad one does.
#include "content/StatusTemplates.h"
#include "engine/AssetStore.h"
#include "engine/Log.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

TEST(StatusTemplates, EveryTypeLoadsFromTheGameAssets) {
    eng::LogCapture capture;
    eng::AssetStore assets(CARDMIRE_TEST_ASSETS);
    StatusTemplates table;
    EXPECT_EQ(table.Load(assets), kBuffDebuffTypeCount);
    // Messages about skipped templates contain the same words, so a count of one also means that
    // none was skipped.
    EXPECT_EQ(capture.Count("status template"), 1u);  // only the summary line
    EXPECT_FALSE(capture.Contains("not found"));
    // Relies on the types being numbered from 0 without gaps; the cast below turns the counter
    // into a type.
    for (int i = 0; i < kBuffDebuffTypeCount; ++i) {
        const auto type = static_cast<BuffDebuffType>(i);
        const StatusTemplate* t = table.Find(type);
        ASSERT_NE(t, nullptr) << BuffDebuffTypeName(type);
        EXPECT_EQ(t->type, type);
        // Exactly the nine slime forms are slimes, and each has a strength.
        const bool slimeForm = i >= static_cast<int>(BuffDebuffType::BRUTESLIME) &&
                               i <= static_cast<int>(BuffDebuffType::DEVOURERSLIME);
        EXPECT_EQ(t->isSlime, slimeForm) << BuffDebuffTypeName(type);
        // Tested in both directions: any other status must have no positive slimeX.
        EXPECT_EQ(t->slimeX > 0, slimeForm) << BuffDebuffTypeName(type);
    }
    // The statuses the damage pipeline and the barrier rules depend on.
    for (auto debuff : {BuffDebuffType::EXPOSED, BuffDebuffType::FRAGILE, BuffDebuffType::WEAK, BuffDebuffType::GOOP})
        EXPECT_TRUE(table.Find(debuff)->isDebuff) << BuffDebuffTypeName(debuff);
    for (auto buff : {BuffDebuffType::POWER, BuffDebuffType::TOUGHNESS, BuffDebuffType::BARRIER,
                      BuffDebuffType::INVINCIBLE, BuffDebuffType::HARDSHELL, BuffDebuffType::MINION})
        EXPECT_FALSE(table.Find(buff)->isDebuff) << BuffDebuffTypeName(buff);
}

struct BadCase {
    // Becomes part of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    const char* json;
    // A piece of the reason, matched anywhere in the message.
    const char* error;
};

class BadTemplate : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadTemplate, IsRefusedWithAReason) {
    std::string error;
    // The wanted type is passed in, since the file name decides which status a template is for.
    // The rows must be well-formed JSON, because json::parse throws before Parse is reached;
    // broken text is covered by the Load test below.
    auto parsed = StatusTemplates::Parse(nlohmann::json::parse(GetParam().json), BuffDebuffType::WEAK, error);
    EXPECT_FALSE(parsed.has_value());
    EXPECT_NE(error.find(GetParam().error), std::string::npos) << error;
}

// The keys required after type and isDebuff. It has no braces, so it must follow a comma and be
// closed by the caller.
constexpr const char* kRest = R"("isSlime": false, "slimeX": 0, "ignoreProcEffect": false, "showEffectOnProc": false)";

// The type is checked before the other keys: rows with a bad type leave out most of them and still
// get the message about the type. Numbers do not pass as flags, so "isDebuff": 1 is refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadTemplate,
    ::testing::Values(
        BadCase{"OtherType", R"({"type": 3, "isDebuff": true, "isSlime": false, "slimeX": 0, "ignoreProcEffect": false, "showEffectOnProc": false})", "is FRAGILE, not WEAK"},
        BadCase{"TypeOutOfRange", R"({"type": 76, "isDebuff": true})", "not a status type"},
        BadCase{"NegativeType", R"({"type": -1, "isDebuff": true})", "not a status type"},
        BadCase{"TypeAsText", R"({"type": "WEAK", "isDebuff": true})", "\"type\" is not an integer"},
        BadCase{"MissingType", R"({"isDebuff": true})", "missing key \"type\""},
        BadCase{"MissingIsDebuff", R"({"type": 4, "isSlime": false, "slimeX": 0, "ignoreProcEffect": false, "showEffectOnProc": false})", "missing key \"isDebuff\""},
        BadCase{"FlagAsNumber", R"({"type": 4, "isDebuff": 1, "isSlime": false, "slimeX": 0, "ignoreProcEffect": false, "showEffectOnProc": false})", "\"isDebuff\" is not true or false"},
        BadCase{"MissingShowEffect", R"({"type": 4, "isDebuff": true, "isSlime": false, "slimeX": 0, "ignoreProcEffect": false})", "missing key \"showEffectOnProc\""},
        BadCase{"NotAnObject", R"([4, true])", "not a JSON object"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StatusTemplates, ABadTemplateIsLoggedAndSkippedTheRestLoad) {
    // The process id keeps test runs going on at the same time out of each other's folder.
    const fs::path root = fs::temp_directory_path() / ("cardmire_status_templates_" + std::to_string(::getpid()));
    // Clears what an interrupted run with the same id may have left.
    fs::remove_all(root);
    fs::create_directories(root);
    // Without the recursive option this copies the files directly in the folder and no subfolders.
    fs::copy(fs::path(CARDMIRE_TEST_ASSETS) / "BuffDebuffs", root / "BuffDebuffs");
    auto write = [&](const std::string& name, const std::string& text) {
        // The stream is a temporary, so the file is closed at the end of this statement and
        // complete before Load reads it.
        std::ofstream(root / "BuffDebuffs" / (name + ".json"), std::ios::trunc) << text;
    };
    // An unknown key is logged but does not refuse the template, so POWER still counts as loaded.
    write("POWER", std::string(R"({"type": 0, "isDebuff": false, "colour": "gold", )") + kRest + "}");
    write("EXPOSED", std::string(R"({"type": 4, "isDebuff": true, )") + kRest + "}");  // filed under the wrong name
    write("GOOP", "{ not json");

    eng::LogCapture capture;
    eng::AssetStore assets(root);
    StatusTemplates table;
    // Three files were replaced but two are lost: EXPOSED and GOOP.
    EXPECT_EQ(table.Load(assets), kBuffDebuffTypeCount - 2);
    // The misfiled template says it is WEAK, yet WEAK's own file must still load as usual.
    EXPECT_NE(table.Find(BuffDebuffType::WEAK), nullptr);
    EXPECT_NE(table.Find(BuffDebuffType::POWER), nullptr);
    EXPECT_EQ(table.Find(BuffDebuffType::EXPOSED), nullptr);
    EXPECT_EQ(table.Find(BuffDebuffType::GOOP), nullptr);
    EXPECT_TRUE(capture.Contains("status template BuffDebuffs/EXPOSED skipped: \"type\" 4 is WEAK, not EXPOSED"));
    EXPECT_TRUE(capture.Contains("BuffDebuffs/GOOP is malformed JSON"));
    EXPECT_TRUE(capture.Contains("unknown key \"colour\""));
    // Reached even when a check fails, as EXPECT carries on where ASSERT would return.
    fs::remove_all(root);
}

}  // namespace
