/*
 * Injected events join one first-in, first-out queue. BeginFrame drains it from the front into the
 * flags and the position that the queries read until its next call. ApplyPendingMoves takes from
 * the same queue between frames but changes only the position, so presses and key changes stay for
 * BeginFrame. An event leaves the queue only once it is dealt with; one that has to wait stays at
 * the front and comes first in the next frame.
 */
#include "engine/Input.h"

namespace eng {

void Input::PointerDown(float x, float y) { Inject({Kind::PointerDown, {x, y}}); }
void Input::PointerMove(float x, float y) { Inject({Kind::PointerMove, {x, y}}); }
void Input::PointerUp(float x, float y) { Inject({Kind::PointerUp, {x, y}}); }
void Input::KeyDown(Key key) { Inject({Kind::KeyDown, {}, key}); }
void Input::KeyUp(Key key) { Inject({Kind::KeyUp, {}, key}); }

void Input::Inject(const InputEvent& event, std::optional<int64_t> tick) {
    // Queued before the listener hears it, so an event the listener injects in turn lands behind
    // this one.
    queue_.push_back(event);
    if (onInjected) onInjected(event, tick);
}

bool Input::ApplyPendingMoves() {
    bool applied = false;
    while (!queue_.empty() && queue_.front().kind == Kind::PointerMove) {
        position_ = queue_.front().at;
        queue_.pop_front();
        applied = true;
    }
    return applied;
}

size_t Input::Index(Key key) {
    const auto i = static_cast<size_t>(key);
    // Count itself, or a negative value turned huge by the cast, falls to slot 0 (Unknown), which
    // callers treat as no key, so the arrays are never indexed out of range.
    return i < static_cast<size_t>(Key::Count) ? i : 0;
}

void Input::BeginFrame() {
    pressed_ = false;
    released_ = false;
    // Most frames no key changed in the last one: nothing to forget.
    if (keysChanged_) {
        keyPressed_.fill(false);
        keyChanged_.fill(false);
        keysChanged_ = false;
    }
    bool pointerChanged = false;

    while (!queue_.empty()) {
        const InputEvent& e = queue_.front();
        switch (e.kind) {
            case Kind::PointerMove:
                position_ = e.at;
                break;
            case Kind::PointerDown:
            case Kind::PointerUp: {
                const bool down = e.kind == Kind::PointerDown;
                if (down != held_) {
                    // Leaves before the position is set, so a waiting event does not move the
                    // pointer early. Down, up, down from a released pointer takes three frames:
                    // press, release, press.
                    if (pointerChanged) return;  // the second change waits for the next frame
                    pointerChanged = true;
                    held_ = down;
                    (down ? pressed_ : released_) = true;
                }
                position_ = e.at;
                break;
            }
            case Kind::KeyDown:
            case Kind::KeyUp: {
                const size_t k = Index(e.key);
                const bool down = e.kind == Kind::KeyDown;
                if (k != 0 && down != keyHeld_[k]) {
                    if (keyChanged_[k]) return;
                    keyChanged_[k] = true;
                    keysChanged_ = true;
                    keyHeld_[k] = down;
                    if (down) keyPressed_[k] = true;
                }
                break;
            }
        }
        queue_.pop_front();
    }
}

bool Input::KeyPressed(Key key) const {
    const size_t k = Index(key);
    return k != 0 && keyPressed_[k];
}

bool Input::KeyHeld(Key key) const {
    const size_t k = Index(key);
    return k != 0 && keyHeld_[k];
}

// The pointer position and the onInjected listener are kept.
void Input::Clear() {
    queue_.clear();
    held_ = pressed_ = released_ = false;
    keyHeld_.fill(false);
    keyPressed_.fill(false);
    keyChanged_.fill(false);
    keysChanged_ = false;
}

}  // namespace eng
