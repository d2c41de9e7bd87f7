// The fight screen in a real window: a fight starts in an SDL window with the software
// renderer, a card is played with mouse events pushed into SDL's event queue (so they reach the
// game through the window's input like a person's clicks), and screenshots are taken with the
// window's own screenshot key. Needs a display (./test runs the tests inside a virtual X
// server); skipped when no window can be opened.
//
// The screenshots of the last run stay in the build folder: <test working directory>/screenshots
// (ctest runs the tests in build/<preset>/tests), as fight-1-start.png, fight-2-aiming.png and
// fight-3-played.png.
#if defined(CARDMIRE_WITH_WINDOW)

#include "app/WindowApp.h"
#include "presentation/FightScreen.h"
#include "presentation/sdl/SyntheticEvents.h"
#include "progression/LanguageManager.h"
#include "support/Fight.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testsupport::Fight;

constexpr int kWindowWidth = 1080;
constexpr int kWindowHeight = 1920;

fs::path ScreenshotDir() { return fs::current_path() / "screenshots"; }

// A scripted person at the mouse: each step waits for its condition, then acts once.
struct Script {
    struct Step {
        std::string name;
        std::function<bool()> ready;
        std::function<void()> act;
    };
    std::vector<Step> steps;
    size_t next = 0;
    int framesInStep = 0;
    std::string stuckAt;

    void Frame() {
        if (next >= steps.size()) return;
        ++framesInStep;
        Step& s = steps[next];
        if (s.ready && !s.ready()) return;
        if (s.act) s.act();
        ++next;
        framesInStep = 0;
    }
    bool Done() const { return next >= steps.size(); }
};

bool PngLooksWritten(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    char sig[8] = {};
    in.read(sig, 8);
    std::error_code ec;
    return in && std::string(sig, 8) == "\x89PNG\r\n\x1a\n" && fs::file_size(p, ec) > 10000;
}

}  // namespace

TEST(FightWindowTest, ACardPlayedWithTheMouseLeavesTheHandAndHurtsTheEnemy) {
    if (!DisplayAvailable()) GTEST_SKIP() << "no display: run under xvfb-run -a -s \"-screen 0 1080x1920x24\"";

    Fight f = Fight::with({"Strike", "Strike", "Strike", "Strike", "Guard"}, {"BlueGeonid"});
    // The cards carry their English titles and texts, as in the game.
    for (Card& card : DeckManager::baseLibrary) LanguageManager::instance->WriteCardTexts(card, card.name);
    FightScreen::Install(f.E());
    Enemy* enemy = f.enemies.at(0);
    FightSetup::StartFight();

    std::error_code ec;
    fs::create_directories(ScreenshotDir(), ec);
    for (const auto& entry : fs::directory_iterator(ScreenshotDir(), ec))
        if (entry.path().extension() == ".png") fs::remove(entry.path(), ec);

    const auto idle = [&] {
        return f.IsPlayerTurnIdle() && f.board->hand.size() == 4 && FightScreen::instance &&
               FightScreen::instance->Showing();
    };
    CardObject* played = nullptr;
    uint64_t playedId = 0;
    std::string healthBefore;
    eng::Vec2 from, to;
    int dragFrame = 0;
    constexpr int kDragFrames = 10;
    int waitFrames = 0;

    Script script;
    script.steps = {
        {"the first player turn", [&] { return idle() && ++waitFrames > 40; },  // the turn banner fades
         [&] { synthetic::KeyPress(synthetic::KeyF12()); }},
        {"press the card",
         [&] { return true; },
         [&] {
             played = f.HandCard("Strike");
             ASSERT_NE(played, nullptr);
             playedId = played->GetEntity().Id();
             healthBefore = enemy->WidgetText(enemy->healthBarText);
             from = played->GetEntity().Screen().WorldPosition();
             to = enemy->GetEntity().Screen().WorldPosition();
             synthetic::MouseDown(from);
         }},
        {"drag above the line onto the enemy",
         [&] {
             ++dragFrame;
             const float t = std::min(1.0f, static_cast<float>(dragFrame) / kDragFrames);
             synthetic::MouseMove(from + (to - from) * t);
             return dragFrame >= kDragFrames + 20;  // hold a moment: the card settles, the arrow shows
         },
         [&] { synthetic::KeyPress(synthetic::KeyF12()); }},
        {"let go", [&] { return true; }, [&] { synthetic::MouseUp(to); }},
        {"the card resolved",
         [&] {
             return f.IsPlayerTurnIdle() && !f.E().world.Find(playedId) &&
                    enemy->WidgetText(enemy->healthBarText) != healthBefore && ++waitFrames > 70;
         },
         [&] { synthetic::KeyPress(synthetic::KeyF12()); }},
        {"close", [&] { return true; }, [&] { synthetic::Quit(); }},
    };

    WindowOptions options;
    options.title = "Cardmire fight window test";
    options.width = kWindowWidth;
    options.height = kWindowHeight;
    options.softwareRenderer = true;
    options.vsync = false;
    options.screenshotDir = ScreenshotDir();
    options.maxFrames = 4000;
    const auto started = std::chrono::steady_clock::now();
    options.onFrame = [&] {
        script.Frame();
        // A stuck step must not hang the run.
        if (std::chrono::steady_clock::now() - started > std::chrono::seconds(120) && !script.Done()) {
            script.stuckAt = script.steps[script.next].name;
            synthetic::Quit();
        }
    };
    ASSERT_EQ(RunWindowed(f.G(), options), 0) << "the window did not open";
    ASSERT_TRUE(script.Done()) << "stuck at: " << (script.stuckAt.empty() ? script.steps[script.next].name : script.stuckAt);

    // The card left the hand and went to the discard pile; the enemy's health text changed.
    EXPECT_EQ(f.E().world.Find(playedId), nullptr);
    EXPECT_TRUE(std::none_of(f.board->hand.begin(), f.board->hand.end(),
                             [&](CardObject* c) { return c->GetEntity().Id() == playedId; }));
    EXPECT_NE(enemy->WidgetText(enemy->healthBarText), healthBefore);
    EXPECT_LT(enemy->currentHealth, enemy->GetMaxHealth());

    // Three screenshots, kept under readable names.
    const char* names[] = {"fight-1-start.png", "fight-2-aiming.png", "fight-3-played.png"};
    for (int i = 0; i < 3; ++i) {
        const fs::path shot = ScreenshotDir() / ("cardmire-" + std::to_string(i + 1) + ".png");
        ASSERT_TRUE(PngLooksWritten(shot)) << shot;
        fs::rename(shot, ScreenshotDir() / names[i], ec);
        EXPECT_FALSE(ec) << ec.message();
    }
}

#endif
