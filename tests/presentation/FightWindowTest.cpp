// The fight screen in a real window: a fight starts in an SDL window with the software
// renderer, a card is played with mouse events pushed into SDL's event queue (so they reach the
// game through the window's input like a person's clicks), and screenshots are taken with the
// window's own screenshot key. Needs a display (./test runs the tests inside a virtual X
// server); skipped when no window can be opened.
//
// The screenshots of the last run stay in the build folder, under <test working directory>/
// screenshots (ctest runs the tests in build/<preset>/tests): card-play/fight-1-start.png,
// fight-2-aiming.png, fight-3-played.png; death/popup-1.png and popup-2.png; whole-fight-won/
// end.png; whole-fight-lost/death-popup.png and end.png.
#if defined(CARDMIRE_WITH_WINDOW)

#include "app/WindowApp.h"
#include "core/GameSession.h"
#include "fight/FightSession.h"
#include "presentation/FightScreen.h"
#include "presentation/sdl/SyntheticEvents.h"
#include "support/CueLog.h"
#include "support/Fight.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testsupport::Fight;

constexpr int kWindowWidth = 1080;
constexpr int kWindowHeight = 1920;

// Each test keeps its pictures in a folder of its own (ctest runs them side by side), emptied
// when it starts.
fs::path ScreenshotDir(const std::string& test) {
    const fs::path dir = fs::current_path() / "screenshots" / test;
    std::error_code ec;
    fs::create_directories(dir, ec);
    return dir;
}

// The test window: the canvas at full size, drawn in software without vsync, so frames come as
// fast as the machine allows and F12 saves into the test's folder.
WindowOptions TestWindow(const fs::path& shots, int maxFrames) {
    WindowOptions options;
    options.width = kWindowWidth;
    options.height = kWindowHeight;
    options.softwareRenderer = true;
    options.vsync = false;
    options.screenshotDir = shots;
    options.maxFrames = maxFrames;
    return options;
}

void EmptyFolder(const fs::path& dir) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec))
        if (entry.path().extension() == ".png") fs::remove(entry.path(), ec);
}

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

// The health text the screen shows for a combatant ("" before the screen has made it).
std::string HealthText(const Character& c) {
    CombatantWidgets* widgets = CombatantWidgets::Current();
    const CombatantWidgets::Widgets* w = widgets ? widgets->Of(c) : nullptr;
    const eng::ScreenObject* text = w ? widgets->Get(w->healthText) : nullptr;
    return text ? text->text : std::string();
}

}  // namespace

TEST(FightWindowTest, ACardPlayedWithTheMouseLeavesTheHandAndHurtsTheEnemy) {
    if (!DisplayAvailable()) GTEST_SKIP() << "no display: run under xvfb-run -a -s \"-screen 0 1080x1920x24\"";

    Fight f = Fight::with({"Strike", "Strike", "Strike", "Strike", "Guard"}, {"BlueGeonid"}, {.assets = CARDMIRE_TEST_ASSETS});
    FightScreen::Install(f.E());
    Enemy* enemy = f.enemies.at(0);
    FightSetup::StartFight();

    std::error_code ec;
    const fs::path shots = ScreenshotDir("card-play");
    EmptyFolder(shots);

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
             healthBefore = HealthText(*enemy);
             from = played->motion.CanvasPosition();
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
                    HealthText(*enemy) != healthBefore && ++waitFrames > 70;
         },
         [&] { synthetic::KeyPress(synthetic::KeyF12()); }},
        {"close", [&] { return true; }, [&] { synthetic::Quit(); }},
    };

    WindowOptions options = TestWindow(shots, 4000);
    options.title = "Cardmire fight window test";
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
    EXPECT_NE(HealthText(*enemy), healthBefore);
    EXPECT_LT(enemy->currentHealth, enemy->GetMaxHealth());

    // Three screenshots, kept under readable names.
    const char* names[] = {"fight-1-start.png", "fight-2-aiming.png", "fight-3-played.png"};
    for (int i = 0; i < 3; ++i) {
        const fs::path shot = shots / ("cardmire-" + std::to_string(i + 1) + ".png");
        ASSERT_TRUE(PngLooksWritten(shot)) << shot;
        fs::rename(shot, shots / names[i], ec);
        EXPECT_FALSE(ec) << ec.message();
    }
}

// The player is struck down by an enemy's hit, which shakes the screen; under the death popup
// the game stands still, and once the popup has faded in the screen stays the same picture.
TEST(FightWindowTest, UnderTheDeathPopupTheScreenStandsStill) {
    if (!DisplayAvailable()) GTEST_SKIP() << "no display: run under xvfb-run -a -s \"-screen 0 1080x1920x24\"";
    Fight f = Fight::with({"Guard", "Guard", "Guard", "Guard"}, {"BlueGeonid"}, {.health = 1, .assets = CARDMIRE_TEST_ASSETS});
    // Direct hits on the player: the bus tells the screen and this log alike.
    const testsupport::CueLog& cues = testsupport::CueLog::Listen(f.E().world);
    FightScreen::Install(f.E());
    FightSetup::StartFight();
    const fs::path shots = ScreenshotDir("death");
    EmptyFolder(shots);

    int quiet = 0, shakesAtDeath = -1, frame = 0, firstShotFrame = -1, secondShotFrame = -1;
    double popupAt = -1.0;
    bool ended = false;
    const auto started = std::chrono::steady_clock::now();
    WindowOptions options = TestWindow(shots, 20000);
    options.onFrame = [&] {
        ++frame;
        if (std::chrono::steady_clock::now() - started > std::chrono::seconds(120)) synthetic::Quit();
        PlayerManager* player = f.player;
        const double now = f.E().clock.unscaledTime;
        if (player->deathPopupOpen) {
            if (popupAt < 0.0) {
                popupAt = now;
                shakesAtDeath = cues.Count(fightcues::Cue::CAMERASHAKE, player);
            }
            // The fade is over in a quarter of a second; the killing hit's shake in less.
            if (firstShotFrame < 0 && player->resurrectionPanelAlpha >= 1.0f && now - popupAt > 1.5) {
                synthetic::KeyPress(synthetic::KeyF12());
                firstShotFrame = frame;
            } else if (firstShotFrame >= 0 && secondShotFrame < 0 && frame - firstShotFrame >= 40) {
                synthetic::KeyPress(synthetic::KeyF12());
                secondShotFrame = frame;
            } else if (secondShotFrame >= 0 && frame - secondShotFrame >= 3) {
                synthetic::Quit();
            }
            return;
        }
        if (f.Over() && !ended) {
            ended = true;
            synthetic::Quit();
        }
        // The player only ends turns until an enemy's hit kills them.
        if (!f.IsPlayerTurnIdle() || f.board->hand.size() < 4) {
            quiet = 0;
            return;
        }
        if (++quiet == 20) {
            const eng::Vec2 button = GameManager::instance->endTurnButton->Screen().WorldPosition();
            synthetic::MouseDown(button);
            synthetic::MouseUp(button);
            quiet = -40;  // the press takes a frame or two to come through
        }
    };
    ASSERT_EQ(RunWindowed(f.G(), options), 0);

    ASSERT_GE(popupAt, 0.0) << "the player did not die";
    EXPECT_GE(shakesAtDeath, 1) << "killed by a direct hit";
    ASSERT_GE(secondShotFrame, 0) << "the screenshots were not taken";
    EXPECT_GE(secondShotFrame - firstShotFrame, 30);
    std::error_code ec;
    const fs::path first = shots / "popup-1.png", second = shots / "popup-2.png";
    fs::rename(shots / "cardmire-1.png", first, ec);
    fs::rename(shots / "cardmire-2.png", second, ec);
    ASSERT_TRUE(PngLooksWritten(first));
    ASSERT_TRUE(PngLooksWritten(second));
    // The same pixels give the same file.
    const auto bytes = [](const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    EXPECT_TRUE(bytes(first) == bytes(second)) << "the screen still moves under the popup";
    EXPECT_EQ(f.E().screens.Root().position, (eng::Vec2{})) << "the shake has settled";
}

// A person at the mouse plays a whole fight: each turn they drag every card they can pay for
// onto the enemy (or up into the middle for a card without a target), then press End Turn;
// when they die they press Give up on the death popup.
struct WholeFight {
    const char* name;
    std::vector<std::string> deck;
    int health;
    bool expectWin;
};

void PrintTo(const WholeFight& fight, std::ostream* out) { *out << fight.name; }

class FightWindowWholeFightTest : public ::testing::TestWithParam<WholeFight> {};

TEST_P(FightWindowWholeFightTest, IsPlayedToItsEndWithTheMouseAlone) {
    if (!DisplayAvailable()) GTEST_SKIP() << "no display: run under xvfb-run -a -s \"-screen 0 1080x1920x24\"";
    const WholeFight& param = GetParam();
    Fight f = Fight::with(param.deck, {"BlueGeonid"}, {.health = param.health, .assets = CARDMIRE_TEST_ASSETS});
    FightScreen::Install(f.E());
    FightSetup::StartFight();
    std::error_code ec;
    const fs::path shots = ScreenshotDir(std::string("whole-fight-") + param.name);
    EmptyFolder(shots);

    // One gesture at a time: a press, moves over a few frames, a release.
    struct Gesture {
        eng::Vec2 from, to;
        int frame = 0;
        int moves = 8;
    };
    std::optional<Gesture> gesture;
    int quiet = 0;          // frames the board has been idle
    int cardsPlayed = 0, turnsEnded = 0, giveUps = 0;
    bool ended = false, shot = false;
    int framesAfterEnd = 0;
    const auto started = std::chrono::steady_clock::now();

    WindowOptions options = TestWindow(shots, 20000);
    options.onFrame = [&] {
        if (std::chrono::steady_clock::now() - started > std::chrono::seconds(150)) synthetic::Quit();
        if (gesture) {
            Gesture& g = *gesture;
            ++g.frame;
            if (g.frame == 1) synthetic::MouseDown(g.from);
            else if (g.frame <= g.moves + 1)
                synthetic::MouseMove(g.from + (g.to - g.from) * (static_cast<float>(g.frame - 1) / g.moves));
            else if (g.frame == g.moves + 4) {
                synthetic::MouseUp(g.to);
                gesture.reset();
                quiet = 0;
            }
            return;
        }
        PlayerManager* player = f.player;
        if (player->deathPopupOpen) {
            // The popup fades in on real time; then Give up, like a person would.
            const eng::ScreenObject* button = f.E().screens.FindByName("GiveUpButton");
            if (button && player->resurrectionPanelAlpha >= 1.0f && ++quiet > 10) {
                if (!shot) {
                    synthetic::KeyPress(synthetic::KeyF12());
                    shot = true;
                    return;
                }
                const eng::Vec2 p = button->WorldPosition();
                gesture = Gesture{p, p, 0, 1};
                ++giveUps;
            }
            return;
        }
        if (f.Over()) {
            if (!ended) {
                ended = true;
                framesAfterEnd = 0;
            }
            if (++framesAfterEnd == 60) synthetic::KeyPress(synthetic::KeyF12());
            if (framesAfterEnd == 62) synthetic::Quit();
            return;
        }
        if (!f.IsPlayerTurnIdle() || f.board->hand.size() < 4) {
            quiet = 0;
            return;
        }
        if (++quiet < 20) return;  // let the hand settle, as the eye does
        for (CardObject* card : f.board->hand) {
            if (card->currentState != CardObject::State::INHAND || !card->CanBePlayed(false)) continue;
            const eng::Vec2 from = card->motion.CanvasPosition();
            const bool aimed = card->copyOfCard.usage == Card::Usage::TARGETENEMY;
            Enemy* target = f.board->enemyList.empty() ? nullptr : f.board->enemyList.front();
            const eng::Vec2 to = aimed && target ? target->GetEntity().Screen().WorldPosition() : eng::Vec2{540.0f, 900.0f};
            gesture = Gesture{from, to};
            ++cardsPlayed;
            return;
        }
        const eng::Vec2 button = GameManager::instance->endTurnButton->Screen().WorldPosition();
        gesture = Gesture{button, button, 0, 1};
        ++turnsEnded;
    };
    ASSERT_EQ(RunWindowed(f.G(), options), 0);

    ASSERT_TRUE(f.Over()) << "the fight did not end: " << cardsPlayed << " cards, " << turnsEnded << " turns";
    EXPECT_EQ(f.Won(), param.expectWin);
    if (param.expectWin) {
        EXPECT_GT(cardsPlayed, 0);
        EXPECT_TRUE(FightScreen::instance->Find("Result")->visible);
    } else {
        EXPECT_EQ(giveUps, 1) << "the death popup's Give up was pressed once";
        EXPECT_TRUE(f.player->isDead);
        EXPECT_FALSE(f.player->deathPopupOpen);
    }
    // Pictures of the end: the death popup first when there was one, then the result.
    int shotIndex = 1;
    if (!param.expectWin) {
        const fs::path popup = shots / ("cardmire-" + std::to_string(shotIndex++) + ".png");
        ASSERT_TRUE(PngLooksWritten(popup));
        fs::rename(popup, shots / "death-popup.png", ec);
    }
    const fs::path end = shots / ("cardmire-" + std::to_string(shotIndex) + ".png");
    ASSERT_TRUE(PngLooksWritten(end));
    fs::rename(end, shots / "end.png", ec);
}

INSTANTIATE_TEST_SUITE_P(
    Fights, FightWindowWholeFightTest,
    ::testing::Values(WholeFight{"won", {"Strike", "Strike", "Strike", "Guard", "Guard", "Slash"}, 80, true},
                      // Curses cannot be played: the turns pass until the enemy wins.
                      WholeFight{"lost", {"Curse", "Curse", "Curse", "Curse"}, 9, false}),
    [](const ::testing::TestParamInfo<WholeFight>& info) { return std::string(info.param.name); });

#endif
