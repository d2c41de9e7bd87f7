#include "fight/CardMotion.h"

namespace {

// Eases whose value only grows from 0 to 1, in float arithmetic too (products and sums of
// values that grow): a way that shrinks with one of them only gets smaller, frame by frame.
bool NeverTurnsBack(eng::Ease ease) {
    switch (ease) {
        case eng::Ease::Linear:
        case eng::Ease::InQuad:
        case eng::Ease::OutQuad:
        case eng::Ease::InOutQuad:
        case eng::Ease::InCubic:
        case eng::Ease::OutCubic:
        case eng::Ease::InOutCubic: return true;
        default: return false;
    }
}

}  // namespace

bool CardMotion::ScaleOnlyShrinks() const { return scale.to.x <= scale.from.x && NeverTurnsBack(scale.ease); }

std::optional<int64_t> CardMotion::FirstFrameScaleBelow(float threshold, int64_t now, int64_t perFrame) const {
    if (!scale.moving || perFrame <= 0) return std::nullopt;
    const auto below = [&](int64_t frame) { return scale.ValueAt(now + frame * perFrame).x < threshold; };
    // Frame `last` is the first at or after the end: it shows the target, the ones before it
    // the eased way.
    const int64_t last = now >= scale.end ? 0 : (scale.end - now + perFrame - 1) / perFrame;
    int64_t first = 0;
    if (ScaleOnlyShrinks()) {
        // Once below, it stays below up to the end: halve the frames of the way.
        for (int64_t none = last; first < none;) {
            const int64_t mid = first + (none - first) / 2;
            if (below(mid)) none = mid;
            else first = mid + 1;
        }
    } else {
        while (first < last && !below(first)) ++first;
    }
    if (first < last || below(last)) return now + first * perFrame;
    return std::nullopt;
}
