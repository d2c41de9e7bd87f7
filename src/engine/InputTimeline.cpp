#include "engine/InputTimeline.h"

namespace eng {

void InputTimeline::FeedDue(int64_t now, Input& input) {
    while (!entries_.empty() && entries_.begin()->first <= now) {
        // Taken out first: an action may add entries of its own.
        Entry entry = std::move(entries_.begin()->second);
        entries_.erase(entries_.begin());
        if (entry.event) {
            input.Inject(*entry.event);
            continue;
        }
        if (onAction) onAction(entry.name);
        if (entry.action) entry.action();
    }
}

std::optional<int64_t> InputTimeline::NextTick() const {
    if (entries_.empty()) return std::nullopt;
    return entries_.begin()->first;
}

}  // namespace eng
