#pragma once
// Where things stand on the fight's 1080 x 1920 canvas (y down), as plain numbers the rules
// read: the hand area and its slots, the spot of a card being read or played, the two piles,
// the aiming line, and each enemy's slot. The screen places its objects on the same numbers;
// no rule asks a screen object where it is.
#include "engine/ScreenObject.h"

struct FightLayout {
    // A card's face at scale 1, and the gap between two laid-out cards.
    static constexpr float kCardWidth = 240.0f;
    static constexpr float kCardHeight = 336.0f;
    static constexpr float kHandCardGap = 10.0f;
    // The pointer counts as above the aiming line when its height from the bottom of the
    // screen exceeds this share of the screen height.
    static constexpr float kAimingLineShare = 0.20833333f;

    static constexpr eng::Vec2 kCanvas{static_cast<float>(eng::kCanvasWidth), static_cast<float>(eng::kCanvasHeight)};
    // The centre of the hand area; hand positions count from it with y upward.
    static constexpr eng::Vec2 kHandArea{540.0f, 1740.0f};
    // A card being played by the system, and the container of a card being read or played.
    static constexpr eng::Vec2 kPlayedCardSpot{540.0f, 960.0f};
    // The piles stand in the corners above the hand; the cards fly from and to them.
    static constexpr eng::Vec2 kDrawPile{34.0f, 1546.0f};
    static constexpr eng::Vec2 kDiscardPile{1046.0f, 1546.0f};
    // Where a held card is read: above its slot, in the hand area's space (y up).
    static constexpr eng::Vec2 kReadPosition{0.0f, 105.0f};
    // A point well above the aiming line, where a drag that plays a card ends.
    static constexpr float kAimY = 700.0f;

    // An enemy's place: the centre of its figure and its hit box, fixed for the fight.
    struct EnemySlot {
        eng::Vec2 centre;
        eng::Vec2 size;
    };

    // The x of laid-out card `index` of `count`, in the hand area's space, for a card `cardWidth` wide.
    static constexpr float HandSlotX(int index, int count, float cardWidth) {
        return (cardWidth + kHandCardGap) * (static_cast<float>(index) - static_cast<float>(count - 1) * 0.5f);
    }
    // Where a card waits to be let go over the board, in the hand area's space (y up).
    static constexpr eng::Vec2 PlayPosition(float cardWidth, float cardHeight) {
        return {cardWidth * 0.5f * 1.725f / 1.15f - 540.0f, 1200.0f - cardHeight * 0.5f};
    }
    // A hand-area position (y up) on the canvas.
    static constexpr eng::Vec2 HandToCanvas(eng::Vec2 handLocal) {
        return {kHandArea.x + handLocal.x, kHandArea.y - handLocal.y};
    }
    // The aiming line is a share of the screen height from the bottom; canvas y grows downward.
    static constexpr bool AboveAimingLine(float canvasY) { return (kCanvas.y - canvasY) > kCanvas.y * kAimingLineShare; }
    // The canvas y of the aiming line, for drawing it.
    static constexpr float AimingLineY() { return kCanvas.y * (1.0f - kAimingLineShare); }
};
