/*
 * Works out the canvas's scale and margins in a window and maps points both ways with them.
 */
#include "presentation/Letterbox.h"

#include <algorithm>

Letterbox Letterbox::Fit(int outputWidth, int outputHeight, float canvasWidth, float canvasHeight) {
    Letterbox box;
    box.canvasWidth = canvasWidth;
    box.canvasHeight = canvasHeight;
    if (outputWidth <= 0 || outputHeight <= 0 || canvasWidth <= 0.0f || canvasHeight <= 0.0f) {
        box.scale = 0.0f;
        return box;
    }
    const float w = static_cast<float>(outputWidth);
    const float h = static_cast<float>(outputHeight);
    // The tighter side decides: a 1000 x 960 window gives min(0.926, 0.5) = 0.5, so the canvas is
    // 540 wide and offsetX is 230.
    box.scale = std::min(w / canvasWidth, h / canvasHeight);
    box.offsetX = (w - canvasWidth * box.scale) * 0.5f;
    box.offsetY = (h - canvasHeight * box.scale) * 0.5f;
    return box;
}

eng::Vec2 Letterbox::CanvasToOutput(eng::Vec2 canvas) const {
    return {offsetX + canvas.x * scale, offsetY + canvas.y * scale};
}

eng::Vec2 Letterbox::OutputToCanvas(eng::Vec2 output) const {
    // Guards the divisions below against the zero scale from Fit.
    if (scale <= 0.0f) return {};
    return {(output.x - offsetX) / scale, (output.y - offsetY) / scale};
}
