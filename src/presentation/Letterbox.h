#pragma once
// Where the 1080 x 1920 canvas sits in a window: scaled uniformly to fit, centred, with bars
// on the two sides that are too long. The window draws through it and maps the mouse back
// through it, so a click lands on the canvas point under the cursor at any window size.
#include "engine/ScreenObject.h"

struct Letterbox {
    float scale = 1.0f;    // output pixels per canvas unit
    float offsetX = 0.0f;  // output pixel of the canvas's left edge
    float offsetY = 0.0f;  // output pixel of the canvas's top edge

    // The fit of a canvas into an output of the given pixel size (a zero or negative size
    // gives scale 0; every mapping then answers the canvas origin).
    static Letterbox Fit(int outputWidth, int outputHeight, float canvasWidth = eng::kCanvasWidth,
                         float canvasHeight = eng::kCanvasHeight);

    eng::Vec2 CanvasToOutput(eng::Vec2 canvas) const;
    eng::Vec2 OutputToCanvas(eng::Vec2 output) const;

    float canvasWidth = eng::kCanvasWidth;
    float canvasHeight = eng::kCanvasHeight;
};
