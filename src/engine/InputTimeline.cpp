/*
 * Keeps entries sorted by tick and consumes them by advancing head_ instead of erasing, so taking
 * one shifts nothing. The feeding loop looks at the list afresh each time round, so an entry added
 * meanwhile and already due runs in the same call.
 */
#include "engine/InputTimeline.h"

#include <algorithm>

namespace eng {

void InputTimeline::Insert(Entry entry) {
    if (Empty()) Clear();  // the spent entries' room is used again
    if (entries_.empty() || entries_.back().tick <= entry.tick) {
        entries_.push_back(std::move(entry));
        return;
    }
    // Searches from head_, so a late tick cannot land among the spent entries. With 5, 7, 9
    // pending, another 7 goes just before 9.
    const auto at = std::upper_bound(entries_.begin() + static_cast<std::ptrdiff_t>(head_), entries_.end(), entry.tick,
                                     [](int64_t tick, const Entry& e) { return tick < e.tick; });
    entries_.insert(at, std::move(entry));
}

void InputTimeline::FeedDueEntries(int64_t now, Input& input) {
    while (!Empty() && entries_[head_].tick <= now) {
        // Taken out first: whoever hears it may add entries of its own (and move the list).
        Entry& due = entries_[head_++];
        if (due.event) {
            // Copied because a listener that adds an entry may reallocate the list under `due`.
            const InputEvent event = *due.event;
            input.Inject(event, due.tick);
            continue;
        }
        Entry entry = std::move(due);
        if (onAction) onAction(entry.name);
        if (entry.action) entry.action();
    }
    if (Empty()) Clear();
}

bool InputTimeline::OnlyPointerMovesDueBy(int64_t tick) const {
    for (size_t i = head_; i < entries_.size() && entries_[i].tick <= tick; ++i) {
        const std::optional<InputEvent>& event = entries_[i].event;
        if (!event || event->kind != InputEvent::Kind::PointerMove) return false;
    }
    return true;
}

}  // namespace eng
