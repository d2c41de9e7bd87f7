#pragma once
// Mouse, key and quit events pushed into SDL's own event queue, for automated runs of the real
// window (and Quit for a game that closes its own window): they come out of SDL_PollEvent and
// go through SdlInput exactly like a person's. Window
// positions are in window points (what mouse events carry); CanvasToWindowPoint maps a canvas
// point through the letterbox of the game's window as it is now.
#include "engine/ScreenObject.h"

namespace synthetic {

// The game's window (the first one SDL knows), its size in points; false without a window.
bool WindowSize(int& width, int& height);
// A canvas point in window points, for the window as it is now (1:1 without a window).
eng::Vec2 CanvasToWindowPoint(eng::Vec2 canvas);

// Each returns false when SDL refuses the event (logged).
bool MouseDown(eng::Vec2 canvas, bool rightButton = false);
bool MouseUp(eng::Vec2 canvas, bool rightButton = false);
bool MouseMove(eng::Vec2 canvas, bool leftHeld = true);
bool KeyPress(int sdlKeycode);  // down and up
bool Quit();

// Key codes the tests use, so that they need no SDL header.
int KeyF12();

}  // namespace synthetic
