#pragma once
// One pointer (touch or mouse; multi-touch is off) and the keyboard. The window and tests
// inject events in canvas coordinates at any time; they are queued and applied by
// BeginFrame(), the frame loop's input step, so that game code polls a stable state for the
// whole frame, Unity-like:
//   if (input.PointerPressedThisFrame()) { auto* hit = screens.HitTest(input.PointerPosition()); ... }
//
// A frame applies at most one change of the pointer button and one change of each key; the
// event that would be a second change waits, with everything queued after it, for the next
// frame. So a down and an up that arrive within one frame are seen as a press in this frame
// and a release in the next, never as nothing. A down while the pointer is already held, or
// an up while it is not, only moves it; a key down while the key is held is no new press.
#include "engine/ScreenObject.h"

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>

namespace eng {

enum class Key : int {
    Unknown = 0,
    Escape, Space, Enter, Backspace, Tab,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
    Left, Right, Up, Down,
    Count  // not a key
};

// One injected event: what a recording keeps and a replay injects again.
struct InputEvent {
    enum class Kind { PointerDown, PointerMove, PointerUp, KeyDown, KeyUp };
    Kind kind = Kind::PointerMove;
    Vec2 at;  // canvas coordinates (pointer events)
    Key key = Key::Unknown;
};

class Input {
public:
    // Injection, in canvas coordinates (the window maps its pixels through the letterbox first).
    void PointerDown(float x, float y);
    void PointerMove(float x, float y);
    void PointerUp(float x, float y);
    void KeyDown(Key key);
    void KeyUp(Key key);
    // `tick`: the unscaled tick the event is stamped with when it comes off the game's input
    // timeline (which may hand it over before the clock stands on it); none for live input.
    void Inject(const InputEvent& event, std::optional<int64_t> tick = std::nullopt);

    // Hears every injected event, in order, as it is queued (a recorder), with its stamp.
    std::function<void(const InputEvent&, std::optional<int64_t> tick)> onInjected;

    // The frame loop's input step: forgets last frame's presses and releases, then applies
    // the queued events.
    void BeginFrame();

    // State of the current frame.
    bool PointerPressedThisFrame() const { return pressed_; }
    bool PointerHeld() const { return held_; }
    bool PointerReleasedThisFrame() const { return released_; }
    Vec2 PointerPosition() const { return position_; }  // last known, also while not held
    // Asked several times a frame, and most frames no key changed: that answer is inline.
    bool KeyPressedThisFrame(Key key) const { return keysChanged_ && KeyPressed(key); }
    bool KeyHeld(Key key) const;
    // This frame's input step changed the pointer's button or a key (what an Update resting
    // until input waits for).
    bool ChangedThisFrame() const { return pressed_ || released_ || keysChanged_; }

    bool HasPendingEvents() const { return !queue_.empty(); }
    // Applies the pointer moves at the head of the queue now, as the next input step would:
    // the clock's jump asks the game about the frame to come with the pointer where it will
    // stand. Stops at the first event that is not a move. True if it applied any.
    bool ApplyPendingMoves();
    void Clear();  // drops queued events and all state (pointer up, no key held)

private:
    using Kind = InputEvent::Kind;
    static size_t Index(Key key);
    bool KeyPressed(Key key) const;

    std::deque<InputEvent> queue_;
    Vec2 position_;
    bool held_ = false;
    bool pressed_ = false;
    bool released_ = false;
    std::array<bool, static_cast<size_t>(Key::Count)> keyHeld_{};
    std::array<bool, static_cast<size_t>(Key::Count)> keyPressed_{};
    std::array<bool, static_cast<size_t>(Key::Count)> keyChanged_{};  // during BeginFrame
    bool keysChanged_ = false;  // a key changed in this frame's input step: the two above hold something
};

}  // namespace eng
