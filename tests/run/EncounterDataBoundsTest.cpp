// Found by fuzzing the encounter reader: an encounter's extra gold past the int range was read
// as another number (4294967296 as 0, 4294967297 as 1) instead of being refused.
#include "run/EncounterData.h"

#include <gtest/gtest.h>

namespace {

TEST(EncounterDataBoundsTest, GoldPastTheContentLimitIsRefusedNotWrapped) {
    for (const char* amount : {"4294967296", "4294967297", "9223372036854775807", "10000", "-1"}) {
        const auto json = nlohmann::json::parse(std::string(R"({"enemies":[],"eventCoinAmount":)") + amount + "}");
        EXPECT_FALSE(EncounterData::FromJson(json, "Act1_1").has_value()) << amount;
    }
    const auto json = nlohmann::json::parse(R"({"enemies":[],"eventCoinAmount":9999})");
    const auto encounter = EncounterData::FromJson(json, "Act1_1");
    ASSERT_TRUE(encounter.has_value());
    EXPECT_EQ(encounter->eventCoinAmount, 9999);
}

}  // namespace
