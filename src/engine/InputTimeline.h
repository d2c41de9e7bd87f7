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

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace eng {

class InputTimeline {
public:
    // Room for a bot's command (a drag is ten entries) from the start, so that the first
    // gesture of a game does not grow the list step by step.
    InputTimeline() { entries_.reserve(16); }

    void Add(int64_t tick, const InputEvent& event) { Insert(Entry{tick, event, {}, {}}); }
    // A named press with no pointer form (the bot's give-up on a popup no screen shows).
    void AddAction(int64_t tick, std::string name, std::function<void()> action) {
        Insert(Entry{tick, std::nullopt, std::move(name), std::move(action)});
    }

    // Injects (or runs) every entry due at `now` or before, in order. (Asked every frame; most
    // frames nothing is due, which is answered here.)
    void FeedDue(int64_t now, Input& input) {
        if (!Empty() && entries_[head_].tick <= now) FeedDueEntries(now, input);
    }

    // Every entry due at `tick` or before is a pointer move (true when there are none).
    bool OnlyPointerMovesDueBy(int64_t tick) const;

    std::optional<int64_t> NextTick() const {
        if (Empty()) return std::nullopt;
        return entries_[head_].tick;
    }
    bool Empty() const { return head_ == entries_.size(); }
    void Clear() {
        entries_.clear();
        head_ = 0;
    }

    // Hears every action as it runs (a recorder; pointer and key input is heard by Input).
    std::function<void(const std::string& name)> onAction;

private:
    struct Entry {
        int64_t tick = 0;
        std::optional<InputEvent> event;
        std::string name;
        std::function<void()> action;
    };
    void FeedDueEntries(int64_t now, Input& input);
    // After every entry of its tick and of earlier ones (almost always at the end: a gesture is
    // queued from now on).
    void Insert(Entry entry);
    // The entries in tick order; those before head_ are spent. The list keeps its storage from
    // one gesture to the next, so that queueing one allocates nothing once it has grown.
    std::vector<Entry> entries_;
    size_t head_ = 0;
};

}  // namespace eng
