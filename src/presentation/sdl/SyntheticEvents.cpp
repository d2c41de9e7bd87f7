/*
 * Builds mouse, key and quit events and puts them into SDL's queue. The mouse functions map the
 * canvas point to window points first; all of them end in Push, which stamps the event and names
 * the window. SDL's own record of held buttons and keys is not changed by pushed events, so only
 * code that reads the events notices them.
 */
#include "presentation/sdl/SyntheticEvents.h"

#include "engine/Log.h"

#include <SDL.h>

#include <algorithm>

namespace synthetic {

namespace {

// SDL numbers its windows from 1, so trying the ids upwards finds the earliest one still open
// among 1 to 63.
SDL_Window* GameWindow() {
    for (Uint32 id = 1; id < 64; ++id)
        if (SDL_Window* w = SDL_GetWindowFromID(id)) return w;
    return nullptr;
}

bool Push(SDL_Event& e) {
    e.common.timestamp = SDL_GetTicks();
    // Mouse and key events name the window they belong to. Without a window the id stays 0 and the
    // event is pushed all the same.
    if (SDL_Window* w = GameWindow()) {
        const Uint32 id = SDL_GetWindowID(w);
        if (e.type == SDL_MOUSEMOTION) e.motion.windowID = id;
        if (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP) e.button.windowID = id;
        if (e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) e.key.windowID = id;
    }
    if (SDL_PushEvent(&e) < 0) {
        eng::LogWarn("A synthetic event was refused: {}", SDL_GetError());
        return false;
    }
    return true;
}

bool Button(Uint32 type, eng::Vec2 canvas, bool right) {
    const eng::Vec2 p = CanvasToWindowPoint(canvas);
    SDL_Event e{};
    e.type = type;
    e.button.button = static_cast<Uint8>(right ? SDL_BUTTON_RIGHT : SDL_BUTTON_LEFT);
    e.button.state = static_cast<Uint8>(type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED);
    e.button.clicks = 1;
    // The event holds whole points, so the fraction is cut off: 180.7 becomes 180.
    e.button.x = static_cast<Sint32>(p.x);
    e.button.y = static_cast<Sint32>(p.y);
    return Push(e);
}

}  // namespace

bool WindowSize(int& width, int& height) {
    SDL_Window* w = GameWindow();
    if (!w) return false;
    SDL_GetWindowSize(w, &width, &height);
    // A window with an empty side counts as none, which keeps the scale in CanvasToWindowPoint
    // above zero.
    return width > 0 && height > 0;
}

eng::Vec2 CanvasToWindowPoint(eng::Vec2 canvas) {
    int w = 0, h = 0;
    if (!WindowSize(w, h)) return canvas;
    // The smaller ratio fits the whole canvas, and the rest is split evenly into margins. For the
    // 1080 x 1920 canvas in an 800 x 960 window the scale is 0.5 and ox is 130, so the canvas
    // point (100, 200) lands on (180, 100).
    const float scale = std::min(static_cast<float>(w) / eng::kCanvasWidth, static_cast<float>(h) / eng::kCanvasHeight);
    const float ox = (static_cast<float>(w) - eng::kCanvasWidth * scale) * 0.5f;
    const float oy = (static_cast<float>(h) - eng::kCanvasHeight * scale) * 0.5f;
    return {ox + canvas.x * scale, oy + canvas.y * scale};
}

bool MouseDown(eng::Vec2 canvas, bool rightButton) { return Button(SDL_MOUSEBUTTONDOWN, canvas, rightButton); }
bool MouseUp(eng::Vec2 canvas, bool rightButton) { return Button(SDL_MOUSEBUTTONUP, canvas, rightButton); }

bool MouseMove(eng::Vec2 canvas, bool leftHeld) {
    const eng::Vec2 p = CanvasToWindowPoint(canvas);
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = static_cast<Sint32>(p.x);
    e.motion.y = static_cast<Sint32>(p.y);
    // Marks the motion as a drag; it sends no button press, so MouseDown has to come first.
    e.motion.state = leftHeld ? SDL_BUTTON_LMASK : 0;
    return Push(e);
}

bool KeyPress(int sdlKeycode) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = sdlKeycode;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(sdlKeycode);
    // If the press is refused, no release is sent. Otherwise the same event is reused, so both
    // carry the same key.
    if (!Push(e)) return false;
    e.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    return Push(e);
}

bool Quit() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    return Push(e);
}

int KeyF12() { return SDLK_F12; }

}  // namespace synthetic
