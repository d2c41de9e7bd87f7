// Outside JSON text is parsed within bounds: nesting deeper than any real file, or a text larger
// than one, is refused with a reason before the parser sees it. Found by fuzzing: a text nested
// 100,000 deep ("[[[...]]]", 200 kB) overflowed the stack inside the JSON parser and crashed the
// game at start when it was a saved document, or when a content file held it.
#include "engine/AssetStore.h"
#include "engine/JsonText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace {

std::string Nested(int depth, char open = '[', char close = ']') {
    return std::string(static_cast<size_t>(depth), open) + std::string(static_cast<size_t>(depth), close);
}

TEST(JsonTextTest, NestingDepthCountsListsAndObjectsButNotBracketsInsideTexts) {
    const struct {
        const char* text;
        int depth;
    } cases[] = {
        {"", 0},
        {"12", 0},
        {"[]", 1},
        {R"({"a":[{"b":[]}],"c":{}})", 4},
        {R"(["[[[[", "{{{"])", 1},
        {R"(["\"[[", "\\", [[]]])", 3},  // an escaped quote does not end the text; "\\" does
        {"]]]][", 1},                     // malformed: measured as far as it goes
    };
    for (const auto& c : cases) EXPECT_EQ(eng::JsonNestingDepth(c.text), c.depth) << c.text;
    EXPECT_EQ(eng::JsonNestingDepth(Nested(1000), 10), 11) << "counting stops past the limit";
}

TEST(JsonTextTest, TextNestedHundredThousandDeepIsRefusedNotACrash) {
    for (const std::string& text : {Nested(100000), Nested(100000, '{', '}'), "{\"gold\":" + Nested(100000) + "}"}) {
        std::string error;
        EXPECT_FALSE(eng::ParseJsonText<nlohmann::ordered_json>(text, error).has_value());
        EXPECT_NE(error.find("nest more than 64"), std::string::npos) << error;
    }
    std::string error;
    EXPECT_TRUE(eng::ParseJsonText<nlohmann::json>(Nested(eng::kMaxJsonDepth), error).has_value()) << error;
    EXPECT_FALSE(eng::ParseJsonText<nlohmann::json>(Nested(eng::kMaxJsonDepth + 1), error).has_value());
}

TEST(JsonTextTest, OversizedAndMalformedTextsAreRefusedWithAReason) {
    std::string error;
    const std::string huge = "\"" + std::string(eng::kMaxJsonBytes, 'a') + "\"";
    EXPECT_FALSE(eng::ParseJsonText<nlohmann::json>(huge, error).has_value());
    EXPECT_NE(error.find("bytes long"), std::string::npos) << error;
    error.clear();
    EXPECT_FALSE(eng::ParseJsonText<nlohmann::json>(R"({"a":)", error).has_value());
    EXPECT_NE(error.find("parse error"), std::string::npos) << error;
}

TEST(JsonTextTest, ContentFileNestedTooDeepIsSkippedLikeAnyMalformedOne) {
    const auto root = std::filesystem::temp_directory_path() / ("cardmire-deep-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "Cards");
    std::ofstream(root / "Cards" / "Deep.json") << "{\"effects\":" << Nested(100000) << "}";
    EXPECT_FALSE(eng::AssetStore(root).LoadJson("Cards", "Deep").has_value());
    std::filesystem::remove_all(root);
}

}  // namespace
