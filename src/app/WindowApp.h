#pragma once
// The windowed game: an SDL2 window over a running eng::Game. Each frame polls the window's
// events into the engine's input, runs the game's fixed ticks that the real time since the
// last frame owes (a slow frame runs several, at most 0.1 s worth, so a stall never becomes a
// jump; a fast one none), draws the screen-object tree and presents, until the window is
// closed. So the same inputs at the same ticks give the same game as headless. Built without the window (CARDMIRE_BUILD_WINDOW off), RunWindowed logs and fails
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
    // Called after each frame's ticks, before drawing.
    std::function<void()> onFrame;
    // A replay: the mouse and the keys reach nothing (the game's input comes from its
    // timeline); closing the window and the screenshot key still work.
    bool inputFromTimeline = false;
    // Asked before each tick; true ends the window there (a replay at its last tick).
    std::function<bool()> stopBeforeTick;
};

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
