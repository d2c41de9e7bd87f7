#pragma once
// Input waiting for its tick: the gestures of the bot's commands (a drag is a down, six moves
// and an up, one tick apart) and the inputs of a replay. Game::Tick hands every entry whose
// tick has come to the input (or runs it, for an action that has no pointer form), and the
// clock never jumps past an entry's tick, so an input lands in the frame it was stamped for
// however the frames in between are stepped. (Pointer moves are the exception: the jump hands
// them over early, for the frame it lands on, and they keep their stamps.)
//
// Ticks are the clock's unscaled ticks (Clock::UnscaledTick). Entries of one tick keep the
// order they were added in.
#include "engine/Input.h"
#include "engine/SpareRoom.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace eng {

class InputTimeline {
public:
    void Add(int64_t tick, const InputEvent& event) { entries_.emplace(tick, Entry{event, {}, {}}); }
    // A named press with no pointer form (the bot's give-up on a popup no screen shows).
    void AddAction(int64_t tick, std::string name, std::function<void()> action) {
        entries_.emplace(tick, Entry{{}, std::move(name), std::move(action)});
    }

    // Injects (or runs) every entry due at `now` or before, in order.
    void FeedDue(int64_t now, Input& input);

    // Every entry due at `tick` or before is a pointer move (true when there are none).
    bool OnlyPointerMovesDueBy(int64_t tick) const;

    std::optional<int64_t> NextTick() const;
    bool Empty() const { return entries_.empty(); }
    void Clear() { entries_.clear(); }

    // Hears every action as it runs (a recorder; pointer and key input is heard by Input).
    std::function<void(const std::string& name)> onAction;

private:
    struct Entry {
        std::optional<InputEvent> event;
        std::string name;
        std::function<void()> action;
    };
    // A drag adds eight entries and hands them over a tick apart: their nodes come from the
    // thread's spare rooms, so a queued gesture costs no allocation after the first.
    std::multimap<int64_t, Entry, std::less<int64_t>, SpareRoomAllocator<std::pair<const int64_t, Entry>>> entries_;
};

}  // namespace eng
