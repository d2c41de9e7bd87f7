#pragma once
// Window events into the engine's input, through the same injection calls the tests use.
// The mouse is the single touch: the left and the right button alike press it, and it lifts
// when the last held button is let go. Positions are mapped from the window to the canvas
// through the letterbox. Keys the game knows are passed on (repeats are not new presses);
// F11 toggles fullscreen and is not passed on. Closing the window raises QuitRequested().
#include "engine/Input.h"

#include <functional>

class SdlWindow;
union SDL_Event;

class SdlInput {
public:
    SdlInput(SdlWindow& window, eng::Input& input) : window_(window), input_(input) {}

    // Drains the window's event queue.
    void Poll();
    // One event (Poll calls this for each; tests can feed their own).
    void Handle(const SDL_Event& event);

    bool QuitRequested() const { return quit_; }

    // Called for every key press after it was injected (a screenshot key, say).
    std::function<void(eng::Key)> onKey;

    // The engine key for an SDL key code; Key::Unknown for keys the game never reads.
    static eng::Key MapKey(int sdlKeycode);

private:
    SdlWindow& window_;
    eng::Input& input_;
    unsigned buttonsHeld_ = 0;  // bit 0 left, bit 1 right
    bool quit_ = false;
};
