// Statuses on screen, in a real window: a fight with many statuses on both sides, their icons and
// numbers (the slimes show their strength, the counters their count), and the GOOP close-up
// (the status with the keyword "consume" below it). Needs a display; skipped without one.
//
// The screenshots stay under <test working directory>/screenshots/statuses: many-statuses.png
// and goop-close-up.png.
#if defined(CARDMIRE_WITH_WINDOW)

#include "app/WindowApp.h"
#include "core/GameSession.h"
#include "fight/CharacterBuffDebuff.h"
#include "presentation/FightScreen.h"
#include "presentation/sdl/SyntheticEvents.h"
#include "support/Fight.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testsupport::Fight;
using T = BuffDebuffType;

// Tells a finished picture from a missing or cut-off one: the first eight bytes must be the PNG
// signature and the file must be larger than 10000 bytes. A missing file, or one shorter than
// eight bytes, puts the stream in a failed state, so the size is never asked for.
bool PngLooksWritten(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    char sig[8] = {};
    in.read(sig, 8);
    std::error_code ec;
    return in && std::string(sig, 8) == "\x89PNG\r\n\x1a\n" && fs::file_size(p, ec) > 10000;
}

// The texts of every close-up panel title on screen, top to bottom as drawn.
std::vector<std::string> PanelTitles(eng::Engine& engine) {
    std::vector<std::string> titles;
    // Walks the screen objects in draw order, so the result also pins which panel lies above
    // which.
    engine.screens.ForEachDrawOrder([&](eng::ScreenObject& o) {
        if (o.name == "InfoTitle") titles.push_back(o.text);
    });
    return titles;
}

TEST(StatusWindowTest, ManyStatusesOnBothSidesAndTheGoopCloseUp) {
    if (!DisplayAvailable()) GTEST_SKIP() << "no display: run under xvfb-run -a -s \"-screen 0 1080x1920x24\"";

    Fight f = Fight::with({"Strike", "Strike", "Strike", "Strike", "Guard", "Guard"}, {"BlueGeonid", "YellowGeonid"},
                          {.playerClass = Card::Class::SLIME, .assets = CARDMIRE_TEST_ASSETS});
    FightScreen::Install(f.E());
    FightSetup::StartFight();
    const fs::path shots = fs::current_path() / "screenshots" / "statuses";
    std::error_code ec;
    // The folder is emptied of pictures before the run, so a cardmire-1.png found afterwards can
    // only come from this run.
    fs::create_directories(shots, ec);
    for (const auto& entry : fs::directory_iterator(shots, ec))
        if (entry.path().extension() == ".png") fs::remove(entry.path(), ec);

    // Puts twelve statuses on the player, five on the first enemy and four on the second. Negative
    // amounts are included on purpose, so that icons with a minus sign are drawn too.
    const auto dress = [&] {
        PlayerManager& p = *f.player;
        for (T slime : {T::BRUTESLIME, T::DEFENDERSLIME, T::ACIDICSLIME}) p.ApplyBuffDebuff(slime, 0);
        for (auto [type, x] : std::vector<std::pair<T, int>>{{T::EFFICIENCY, 2}, {T::POWER, 3}, {T::TOUGHNESS, -1},
                                                             {T::THORN, 3}, {T::SKIPPINGSTONES, 5}, {T::MIRRORFORM, 1},
                                                             {T::PILEUP, 4}, {T::WEAK, 2}, {T::BARRIER, 1}})
            p.ApplyBuffDebuff(type, x);
        Enemy& blue = *f.enemies.at(0);
        for (auto [type, x] : std::vector<std::pair<T, int>>{
                 {T::GOOP, 4}, {T::EXPOSED, 2}, {T::POWER, -1}, {T::WRITHE, 3}, {T::HARDSHELL, 2}})
            blue.ApplyBuffDebuff(type, x);
        Enemy& yellow = *f.enemies.at(1);
        for (auto [type, x] : std::vector<std::pair<T, int>>{{T::WEAK, 1}, {T::BEETLE, 2}, {T::THORN, 2}, {T::INVINCIBLE, 1}})
            yellow.ApplyBuffDebuff(type, x);
    };
    // Filled by the frame callback in step 2 and only compared with null after the run.
    CharacterBuffDebuff* goop = nullptr;
    // Frames counted within the current step. Each step sets it back to 0 when it hands over,
    // except step 3, whose count runs on into the last one.
    int wait = 0;
    // The callback is a small state machine: 0 waits for the player's turn and applies the
    // statuses, 1 takes the first picture, 2 opens the close-up, 3 takes the second picture, 4
    // lets it be written and quits.
    int step = 0;
    std::vector<std::string> titles;
    WindowOptions options;
    options.width = 1080;
    options.height = 1920;
    options.softwareRenderer = true;
    options.vsync = false;
    options.screenshotDir = shots;
    options.maxFrames = 3000;
    options.title = "Cardmire status window test";
    const auto started = std::chrono::steady_clock::now();
    options.onFrame = [&] {
        // A fight that never becomes idle would keep step 0 waiting, so after 120 seconds the
        // window is asked to close and the step check below reports where it stuck.
        if (std::chrono::steady_clock::now() - started > std::chrono::seconds(120)) synthetic::Quit();
        switch (step) {
            case 0:
                // The short circuit means that only idle frames are counted; 40 of them are
                // needed, not necessarily in a row.
                if (!f.IsPlayerTurnIdle() || ++wait < 40) return;
                dress();
                wait = 0;
                ++step;
                return;
            case 1:
                if (++wait < 60) return;  // the flashes settle
                synthetic::KeyPress(synthetic::KeyF12());
                wait = 0;
                ++step;
                return;
            case 2:
                // The key press is only queued here in step 1, so the close-up must stay shut for
                // some frames or it would show up in the first picture.
                if (++wait < 10) return;  // the first picture is taken
                goop = f.enemies.at(0)->FindStatus(T::GOOP);
                if (goop) goop->OnBuffDebuffPressed();  // what a tap on its icon does
                wait = 0;
                ++step;
                return;
            case 3:
                if (++wait < 20) return;
                // The titles are read while the close-up is open, in the same frame that asks for
                // its picture.
                titles = PanelTitles(f.E());
                synthetic::KeyPress(synthetic::KeyF12());
                ++step;
                return;
            default:
                // The count arrives here at 20, so the window closes on the eleventh frame of this
                // step, which leaves time for the second picture.
                if (++wait > 30) synthetic::Quit();
        }
    };
    // Returns only when the window has closed, so the locals captured by reference outlive each
    // call of the callback.
    ASSERT_EQ(RunWindowed(f.G(), options), 0) << "the window did not open";
    ASSERT_GE(step, 4) << "stuck at step " << step;
    ASSERT_NE(goop, nullptr);
    EXPECT_EQ(titles, (std::vector<std::string>{"Goop", "Consume"}));
    const char* names[] = {"many-statuses.png", "goop-close-up.png"};
    for (int i = 0; i < 2; ++i) {
        // Pictures are numbered from 1 in the order they were taken: index 0 is cardmire-1.png and
        // becomes many-statuses.png.
        const fs::path shot = shots / ("cardmire-" + std::to_string(i + 1) + ".png");
        ASSERT_TRUE(PngLooksWritten(shot)) << shot;
        fs::rename(shot, shots / names[i], ec);
        EXPECT_FALSE(ec) << ec.message();
    }
}

}  // namespace

#endif
