#pragma once
// A card's movement as the fight's own numbers: where the card stands (its place in its
// container, the container's canvas origin), its scale and its alpha, each a MotionTrack
// moved like the card's animation. The values are those the card shows at the same moment,
// computed from the same easing and ticks, so the rules that read a moving card (the shrink
// that ends a discarded card, where the bot takes hold of a hand card, the alpha a fade starts
// from) read them here and not on the screen.
#include "fight/MotionTrack.h"

#include <cstdint>
#include <optional>

struct CardMotion {
    using Track = MotionTrack;

    eng::Vec2 origin{};  // the canvas position of the container the place counts from
    Track place;         // in the container's space
    Track scale{.rest = {1.0f, 1.0f}};
    Track alpha{.rest = {1.0f, 0.0f}};  // in x
    Track turn;  // the rotation, in degrees in x: the spin of a card on its way to the discard pile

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
        turn.Stop();
    }
    // Some track is still on its way (the card is moving, fading or spinning).
    bool Running() const { return place.Running() || scale.Running() || alpha.Running() || turn.Running(); }
    // The subtick of the first frame from now (frames of `perFrame` subticks) at which the
    // scale's x is below `threshold`; nothing when it never gets there.
    std::optional<int64_t> FirstFrameScaleBelow(float threshold, int64_t now, int64_t perFrame) const;
    // The scale's way only ever makes x smaller (an ease that never turns back, towards a smaller
    // x): a moment at which x is not below a threshold has every moment before it not below too.
    bool ScaleOnlyShrinks() const;
};
