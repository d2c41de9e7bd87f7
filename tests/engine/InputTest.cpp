/*
 * These tests pin down how Input turns queued events into per-frame state. Events wait in a queue
 * until BeginFrame applies them, and a change that must wait for a later frame holds back
 * everything queued behind it. PointerState condenses one frame into a short string and Frames
 * collects a run of them, so a whole sequence compares as a list. The last test reads the same
 * strings from a component's Update while the engine steps.
 */
#include "engine/Input.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using eng::Input;
using eng::Key;
using eng::Vec2;

namespace {

// "P" pressed, "H" held, "R" released this frame, "-" for nothing.
std::string PointerState(const Input& in) {
    std::string s;
    if (in.PointerPressedThisFrame()) s += 'P';
    if (in.PointerHeld()) s += 'H';
    if (in.PointerReleasedThisFrame()) s += 'R';
    return s.empty() ? "-" : s;
}

// Begins n frames and reads the state after each; events queued beforehand are spread over those
// frames by BeginFrame alone.
std::vector<std::string> Frames(Input& in, int n) {
    std::vector<std::string> states;
    for (int i = 0; i < n; ++i) {
        in.BeginFrame();
        states.push_back(PointerState(in));
    }
    return states;
}

}  // namespace

TEST(InputTest, NothingIsSeenBeforeTheFrameBegins) {
    Input in;
    in.PointerDown(10, 20);
    in.KeyDown(Key::Escape);
    EXPECT_FALSE(in.PointerPressedThisFrame());
    EXPECT_FALSE(in.KeyPressedThisFrame(Key::Escape));
    EXPECT_TRUE(in.HasPendingEvents());
    in.BeginFrame();
    EXPECT_TRUE(in.PointerPressedThisFrame());
    EXPECT_TRUE(in.KeyPressedThisFrame(Key::Escape));
    EXPECT_FALSE(in.HasPendingEvents());
}

TEST(InputTest, AtMostOnePointerChangePerFrame) {
    struct Case {
        const char* name;
        // Two taps give four changes and so take four frames, "PH", "R", "PH", "R"; the closing
        // "-" shows that the queue has run dry.
        std::vector<char> events;  // d = down, u = up, all queued in the first frame
        std::vector<std::string> frames;
    };
    for (const Case& c : std::vector<Case>{
             {"tap in one frame", {'d', 'u'}, {"PH", "R", "-"}},
             {"two taps in one frame", {'d', 'u', 'd', 'u'}, {"PH", "R", "PH", "R", "-"}},
             {"press and hold", {'d'}, {"PH", "H", "H"}},
             {"second down while held only moves", {'d', 'd'}, {"PH", "H"}},
             {"up without down is nothing", {'u'}, {"-", "-"}},
         }) {
        Input in;
        for (char e : c.events) (e == 'd') ? in.PointerDown(5, 5) : in.PointerUp(5, 5);
        EXPECT_EQ(Frames(in, static_cast<int>(c.frames.size())), c.frames) << c.name;
    }
}

TEST(InputTest, EventsAfterAWaitingChangeKeepTheirOrder) {
    Input in;
    in.PointerDown(10, 10);
    in.PointerMove(20, 20);
    in.PointerUp(30, 30);
    in.PointerMove(40, 40);
    in.BeginFrame();
    EXPECT_EQ(in.PointerPosition(), (Vec2{20, 20})) << "the move before the waiting release is applied";
    EXPECT_TRUE(in.PointerHeld());
    // The release at 30 and the move to 40 both land in this frame, since a move is no button
    // change and need not wait.
    in.BeginFrame();
    EXPECT_TRUE(in.PointerReleasedThisFrame());
    EXPECT_EQ(in.PointerPosition(), (Vec2{40, 40}));
    in.BeginFrame();
    EXPECT_EQ(in.PointerPosition(), (Vec2{40, 40})) << "the position stays after the release";
}

TEST(InputTest, KeysArePressedOnceAndHeldUntilReleased) {
    Input in;
    in.KeyDown(Key::Space);
    in.KeyDown(Key::Space);  // a repeat while held is no new press
    in.KeyUp(Key::Space);
    // F12 is a different key, yet it cannot overtake the release of Space. The next frame then
    // applies both, as they change different keys.
    in.KeyDown(Key::F12);
    in.BeginFrame();
    EXPECT_TRUE(in.KeyPressedThisFrame(Key::Space));
    EXPECT_TRUE(in.KeyHeld(Key::Space));
    EXPECT_FALSE(in.KeyPressedThisFrame(Key::F12)) << "it waits behind the release of Space";
    in.BeginFrame();
    EXPECT_FALSE(in.KeyPressedThisFrame(Key::Space));
    EXPECT_FALSE(in.KeyHeld(Key::Space));
    EXPECT_TRUE(in.KeyPressedThisFrame(Key::F12));
    EXPECT_FALSE(in.KeyPressedThisFrame(Key::Count)) << "out-of-range keys answer false";
}

class InputLoopTest : public testsupport::EngineTest {};

TEST_F(InputLoopTest, UpdatesSeeTheInputOfTheirFrame) {
    struct Watcher : eng::Component {
        // Points at a list local to the test body, so updates may run only while that body does.
        std::vector<std::string>* out;
        explicit Watcher(std::vector<std::string>* o) : out(o) {}
        void Update() override { out->push_back(PointerState(eng::E().input)); }
    };
    std::vector<std::string> seen;
    world().Create("watcher").Add<Watcher>(&seen);
    engine->input.PointerDown(540, 960);
    engine->input.PointerUp(540, 960);
    // Both events are queued before the first step, so the press and release reach separate
    // updates.
    Step(3);
    EXPECT_EQ(seen, (std::vector<std::string>{"PH", "R", "-"}));
}
