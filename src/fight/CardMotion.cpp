#include "fight/CardMotion.h"

std::optional<int64_t> CardMotion::FirstFrameScaleBelow(float threshold, int64_t now, int64_t perFrame) const {
    if (!scale.moving || perFrame <= 0) return std::nullopt;
    for (int64_t at = now;; at += perFrame) {
        if (scale.ValueAt(at).x < threshold) return at;
        if (at >= scale.end) return std::nullopt;
    }
}
