#include "engine/InputTimeline.h"

namespace eng {

void InputTimeline::FeedDue(int64_t now, Input& input) {
    while (!entries_.empty() && entries_.begin()->first <= now) {
        // Taken out first: an action may add entries of its own.
        const int64_t tick = entries_.begin()->first;
        Entry entry = std::move(entries_.begin()->second);
        entries_.erase(entries_.begin());
        if (entry.event) {
            input.Inject(*entry.event, tick);
            continue;
        }
        if (onAction) onAction(entry.name);
        if (entry.action) entry.action();
    }
}

bool InputTimeline::OnlyPointerMovesDueBy(int64_t tick) const {
    for (auto it = entries_.begin(); it != entries_.end() && it->first <= tick; ++it) {
        const std::optional<InputEvent>& event = it->second.event;
        if (!event || event->kind != InputEvent::Kind::PointerMove) return false;
    }
    return true;
}

std::optional<int64_t> InputTimeline::NextTick() const {
    if (entries_.empty()) return std::nullopt;
    return entries_.begin()->first;
}

}  // namespace eng
