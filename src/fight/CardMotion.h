#pragma once
// A card's movement as the fight's own numbers: where the card stands (its place in its
// container, the container's canvas origin), its scale and its alpha, each either at rest or
// on its way to a target with the start, end and easing its animation has. The values are
// those the card shows at the same moment, computed from the same easing and ticks, so the
// rules that read a moving card (the shrink that ends a discarded card, where the bot takes
// hold of a hand card, the alpha a fade starts from) read them here and not on the screen.
#include "engine/ScreenObject.h"
#include "engine/Tween.h"

#include <cstdint>
#include <optional>

struct CardMotion {
    struct Track {
        eng::Vec2 from{};
        eng::Vec2 to{};
        int64_t start = 0;  // the subtick it counts from
        int64_t end = 0;    // the first frame at or after it shows `to`
        double duration = 0.0;
        eng::Ease ease = eng::Ease::Linear;
        int64_t madeWhileShowing = 0;  // until the shown moment moves on, it shows `from`
        bool moving = false;
        eng::Vec2 rest{};  // the value when not moving

        // The value it has at subtick `at` (as its animation computes it).
        eng::Vec2 ValueAt(int64_t at) const;
        // The value shown now.
        eng::Vec2 Shown() const;
        void Go(eng::Vec2 target, float seconds, eng::Ease how);
        void Set(eng::Vec2 value);  // stops where it is told
        void Stop() { Set(Shown()); }
    };

    eng::Vec2 origin{};  // the canvas position of the container the place counts from
    Track place;         // in the container's space
    Track scale{.rest = {1.0f, 1.0f}};
    Track alpha{.rest = {1.0f, 0.0f}};  // in x

    eng::Vec2 CanvasPosition() const { return place.Shown() + origin; }
    void SetCanvasPosition(eng::Vec2 canvas) { place.Set(canvas - origin); }
    // Into another container, keeping the canvas position.
    void MoveInto(eng::Vec2 containerOrigin) {
        const eng::Vec2 canvas = CanvasPosition();
        origin = containerOrigin;
        SetCanvasPosition(canvas);
    }
    void StopAll() {
        place.Stop();
        scale.Stop();
        alpha.Stop();
    }
    // The subtick of the first frame from now (frames of `perFrame` subticks) at which the
    // scale's x is below `threshold`; nothing when it never gets there.
    std::optional<int64_t> FirstFrameScaleBelow(float threshold, int64_t now, int64_t perFrame) const;
};
