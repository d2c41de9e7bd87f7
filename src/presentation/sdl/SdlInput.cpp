/*
 * Translates SDL events into calls on the engine's input. Poll empties the queue through Handle,
 * which maps mouse positions to the canvas, folds two buttons into one pointer, and turns key
 * codes into engine keys with MapKey. Closing only sets a flag, which the owner has to read after
 * polling.
 */
#include "presentation/sdl/SdlInput.h"

#include "presentation/sdl/SdlWindow.h"

#include <SDL.h>

namespace {

// The bit this button takes in buttonsHeld_; 0 means that the button is ignored.
unsigned ButtonBit(Uint8 button) {
    if (button == SDL_BUTTON_LEFT) return 1u;
    if (button == SDL_BUTTON_RIGHT) return 2u;
    return 0u;
}

}  // namespace

eng::Key SdlInput::MapKey(int code) {
    using eng::Key;
    // The offsets here and in the next two lines need A to Z, Num0 to Num9 and F1 to F12 to be
    // consecutive and ascending in eng::Key, as they are in SDL.
    if (code >= SDLK_a && code <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (code - SDLK_a));
    if (code >= SDLK_0 && code <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::Num0) + (code - SDLK_0));
    if (code >= SDLK_F1 && code <= SDLK_F12) return static_cast<Key>(static_cast<int>(Key::F1) + (code - SDLK_F1));
    switch (code) {
        case SDLK_ESCAPE:
        // The system back button, as on Android, acts as Escape.
        case SDLK_AC_BACK: return Key::Escape;
        case SDLK_SPACE: return Key::Space;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return Key::Enter;
        case SDLK_BACKSPACE: return Key::Backspace;
        case SDLK_TAB: return Key::Tab;
        case SDLK_LEFT: return Key::Left;
        case SDLK_RIGHT: return Key::Right;
        case SDLK_UP: return Key::Up;
        case SDLK_DOWN: return Key::Down;
        default: return Key::Unknown;
    }
}

void SdlInput::Poll() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) Handle(e);
}

void SdlInput::Handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) quit_ = true;
            break;
        case SDL_MOUSEBUTTONDOWN: {
            const unsigned bit = ButtonBit(e.button.button);
            if (!bit) break;
            const eng::Vec2 p = window_.WindowToCanvas(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            // Only the first button presses and only the last one lifts. Left down, right down,
            // left up, right up takes buttonsHeld_ through 1, 3, 2, 0 and gives one PointerDown
            // and one PointerUp.
            if (buttonsHeld_ == 0) input_.PointerDown(p.x, p.y);
            buttonsHeld_ |= bit;
            break;
        }
        case SDL_MOUSEBUTTONUP: {
            const unsigned bit = ButtonBit(e.button.button);
            // A release whose press was not seen here is dropped, so PointerUp always has its
            // PointerDown.
            if (!bit || !(buttonsHeld_ & bit)) break;
            buttonsHeld_ &= ~bit;
            const eng::Vec2 p = window_.WindowToCanvas(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            if (buttonsHeld_ == 0) input_.PointerUp(p.x, p.y);
            break;
        }
        case SDL_MOUSEMOTION: {
            const eng::Vec2 p = window_.WindowToCanvas(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
            input_.PointerMove(p.x, p.y);
            break;
        }
        case SDL_KEYDOWN: {
            if (e.key.repeat) break;
            if (e.key.keysym.sym == SDLK_F11) {
                window_.ToggleFullscreen();
                break;
            }
            const eng::Key key = MapKey(e.key.keysym.sym);
            if (key == eng::Key::Unknown) break;
            input_.KeyDown(key);
            if (onKey) onKey(key);
            break;
        }
        case SDL_KEYUP: {
            // MapKey does know F11, so without this check its release would reach the input with
            // no press before it.
            if (e.key.keysym.sym == SDLK_F11) break;
            const eng::Key key = MapKey(e.key.keysym.sym);
            if (key != eng::Key::Unknown) input_.KeyUp(key);
            break;
        }
        default:
            break;
    }
}
