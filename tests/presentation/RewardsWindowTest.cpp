// The reward overlay on screen: the card faces take their type's background and their rarity's
// frame colour, and in a real window (Xvfb under ./test) the entries and the card choice are
// drawn and saved under screenshots/rewards/: rewards-1-entries.png, rewards-2-cards.png.
#include "presentation/CardFace.h"
#include "fight/DeckManager.h"
#include "presentation/LootScreen.h"
#include "run/LootManager.h"
#include "support/Fight.h"

#if defined(CARDMIRE_WITH_WINDOW)
#include "app/WindowApp.h"
#include "presentation/sdl/SyntheticEvents.h"
#endif

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using testsupport::Fight;
using RT = LootManager::RewardType;

eng::ScreenObject* Part(eng::ScreenObject& face, const char* name) { return face.FindChild(name); }

TEST(RewardsScreenTest, CardFacesTakeTheTypeBackgroundAndTheRarityFrameColour) {
    Fight f = Fight::with({"Strike"}, {"BlueGeonid"}, {.assets = CARDMIRE_TEST_ASSETS});
    const std::array<const char*, Card::kTypeCount> backgrounds{"attackBg", "abilityBg", "passiveBg", "curseBg"};
    for (int type = 0; type < Card::kTypeCount; ++type)
        for (int rarity = 0; rarity < Card::kRarityCount; ++rarity) {
            Card card;
            card.name = "Sample";
            card.type = static_cast<Card::Type>(type);
            card.rarity = static_cast<Card::Rarity>(rarity);
            card.level = 3;
            eng::ScreenObject& face = f.E().screens.Create("Face");
            LootScreen::BuildCardFace(face, card);
            for (int t = 0; t < Card::kTypeCount; ++t)
                EXPECT_EQ(Part(face, backgrounds[static_cast<size_t>(t)])->visible, t == type) << type << rarity;
            EXPECT_EQ(Part(face, "rarityBorder")->outlineColor, CardFace::RarityColours()[static_cast<size_t>(rarity)]);
            // Level 3 shows the second level icon, except on a curse.
            EXPECT_EQ(Part(face, "tier2")->visible, type != static_cast<int>(Card::Type::HANDICAP));
            f.E().screens.Destroy(face);
        }
}

#if defined(CARDMIRE_WITH_WINDOW)
TEST(RewardsWindowTest, EntriesAndTheCardChoiceAreDrawn) {
    if (!DisplayAvailable()) GTEST_SKIP() << "no display: run under xvfb-run -a -s \"-screen 0 1080x1920x24\"";
    Fight f = Fight::with({"Strike"}, {"BlueGeonid"}, {.assets = CARDMIRE_TEST_ASSETS});
    std::vector<CardData> owned;
    for (const Card& c : DeckManager::ClassCards()) owned.emplace_back(c.name, true);
    DeckManager::Initialize(DeckManager::ClassCards(), owned);
    LootManager::Rewards() = {{RT::COIN, 18}, {RT::CARD, false, Card::Rarity::COMMON}, {RT::HEAL, 6}, {RT::MAXHP, 8}};
    LootManager& loot = LootScreen::Build(f.E(), LootManager::kScene);

    // The window numbers its screenshots in a folder of this test's own (other window tests
    // put theirs beside these in rewards/, and may run at the same time).
    const fs::path shots = fs::current_path() / "screenshots" / "rewards";
    const fs::path raw = fs::current_path() / "screenshots" / "rewards-raw";
    std::error_code ec;
    fs::remove_all(raw, ec);
    fs::create_directories(raw, ec);
    fs::create_directories(shots, ec);

    int frame = 0;
    WindowOptions options;
    options.width = 1080;
    options.height = 1920;
    options.softwareRenderer = true;
    options.vsync = false;
    options.screenshotDir = raw;
    options.maxFrames = 600;
    options.onFrame = [&] {
        ++frame;
        if (frame == 20) synthetic::KeyPress(synthetic::KeyF12());
        if (frame == 30) {
            // A click on the card entry, through the window like a person's.
            eng::Entity* entry = f.E().world.FindByName("Loot:Entry2");
            ASSERT_NE(entry, nullptr);
            synthetic::MouseDown(entry->Screen().WorldPosition());
            synthetic::MouseUp(entry->Screen().WorldPosition());
        }
        if (frame == 60) synthetic::KeyPress(synthetic::KeyF12());
        if (frame == 70) synthetic::Quit();
    };
    ASSERT_EQ(RunWindowed(f.G(), options), 0);
    EXPECT_TRUE(loot.isPickingReward);
    EXPECT_EQ(loot.rewardCount, 3);
    const char* names[] = {"rewards-1-entries.png", "rewards-2-cards.png"};
    for (int i = 0; i < 2; ++i) {
        const fs::path shot = raw / ("cardmire-" + std::to_string(i + 1) + ".png");
        ASSERT_TRUE(fs::exists(shot)) << shot;
        EXPECT_GT(fs::file_size(shot, ec), 10000u);
        fs::rename(shot, shots / names[i], ec);
    }
}
#endif

}  // namespace
