#pragma once
// The windowed game: an SDL2 window over a running eng::Game. Each frame polls the window's
// events into the engine's input, ticks the game with the real frame time (at most 0.1 s, so
// a stall never becomes a jump), draws the screen-object tree and presents, until the window
// is closed. Built without the window (CARDMIRE_BUILD_WINDOW off), RunWindowed logs and fails
// and OpenAudio answers a silent mixer.
#include "presentation/AudioMixer.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace eng { class Game; }

struct WindowOptions {
    std::string title = "Cardmire";
    int width = 540;   // initial window size; the canvas is letterboxed into any size
    int height = 960;
    bool fullscreen = false;
    bool softwareRenderer = false;  // also CARDMIRE_SOFTWARE_RENDER=1
    bool vsync = true;
    // F12 writes a numbered PNG of the window here; empty: no screenshot key.
    std::filesystem::path screenshotDir;
    // Stop after this many frames (0: run until the window is closed). For smoke runs.
    int maxFrames = 0;
    // Called after each frame's tick, before drawing.
    std::function<void()> onFrame;
};

// Runs the game in a window until it is closed; 0 on a normal close, 1 when no window could
// be opened (logged).
int RunWindowed(eng::Game& game, const WindowOptions& options = {});

// Whether a window can be opened here: a display is named (DISPLAY, WAYLAND_DISPLAY or an
// explicit SDL_VIDEODRIVER) and SDL's video starts on it.
bool DisplayAvailable();

// The sound mixer for the game: SDL2_mixer on <assets>/Sounds, or silence when there is no
// sound device (a warning, not an error) or no window support.
std::shared_ptr<IAudioMixer> OpenAudio(const std::filesystem::path& assets);
