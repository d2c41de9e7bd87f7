#pragma once
// The windowed game: an SDL2 window over a running eng::Game. Each frame polls the window's
// events into the engine's input, runs the game's fixed ticks that the real time since the
// last frame owes (a slow frame runs several, at most 0.1 s worth, so a stall never becomes a
// jump; a fast one none), draws the screen-object tree and presents, until the window is
// closed. So the same inputs at the same ticks give the same game as headless. Built without the window (CARDMIRE_BUILD_WINDOW off), RunWindowed logs and fails
// and OpenAudio answers a silent mixer. The window's code and SDL live in a module beside the
// program (cardmire-window.so), loaded on the first of these calls; a program that links the
// sdl layer in (the tests, the benchmarks) uses that instead.
#include "presentation/WindowBackend.h"

#include <filesystem>
#include <memory>

namespace eng { class Game; }

// Runs the game in a window until it is closed; 0 on a normal close, 1 when no window could
// be opened (logged).
int RunWindowed(eng::Game& game, const WindowOptions& options = {});

// The game's own window: the fight screen, the map's animations and the sounds installed on
// the game, then RunWindowed. `assets` holds the Sounds/ folder.
int RunGameWindow(eng::Game& game, const std::filesystem::path& assets, WindowOptions options);

// Whether a window can be opened here: a display is named (DISPLAY, WAYLAND_DISPLAY or an
// explicit SDL_VIDEODRIVER) and SDL's video starts on it.
bool DisplayAvailable();

// The sound mixer for the game: SDL2_mixer on <assets>/Sounds, or silence when there is no
// sound device (a warning, not an error) or no window support.
std::shared_ptr<IAudioMixer> OpenAudio(const std::filesystem::path& assets);

// Asks the open window to close after this frame; false without one.
bool CloseWindow();
