#pragma once
// What the game asks of its window, as one table of entry points: the SDL2 window loop, the
// display check, the sound mixer and a close request. The sdl layer answers it
// (CardmireWindowBackend); the game program loads that layer as a module of its own only
// when a window is wanted, so a headless run never maps SDL and the libraries it pulls in,
// while the tests and benchmarks link it in.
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

struct WindowBackend {
    int (*runWindowed)(eng::Game& game, const WindowOptions& options);
    bool (*displayAvailable)();
    std::shared_ptr<IAudioMixer> (*openAudio)(const std::filesystem::path& assets);
    bool (*requestClose)();  // the window closes after this frame, as if its close box were pressed
};

// The module's entry point, looked up by this name.
inline constexpr const char* kWindowBackendSymbol = "CardmireWindowBackend";
extern "C" const WindowBackend* CardmireWindowBackend();
