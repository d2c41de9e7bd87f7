#pragma once
// The game's window: an SDL2 window with its renderer, showing the 1080 x 1920 canvas
// letterboxed at any window size. Resizable, high-DPI aware (the canvas is drawn in output
// pixels, the mouse arrives in window points and is mapped through both), with a fullscreen
// toggle. The software renderer is used when asked for (option or CARDMIRE_SOFTWARE_RENDER=1)
// or when no accelerated one can be created.
#include "presentation/Letterbox.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

struct SDL_Window;
struct SDL_Renderer;

struct SdlWindowOptions {
    std::string title = "Cardmire";
    int width = 540;   // window size in points; the canvas keeps its shape inside
    int height = 960;
    bool softwareRenderer = false;
    bool fullscreen = false;
    bool hidden = false;  // for tests that only read pixels back
    bool vsync = true;
};

class SdlWindow {
public:
    // Opens the window, or logs why not and answers nullptr.
    static std::unique_ptr<SdlWindow> Open(const SdlWindowOptions& options);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    SDL_Window* Window() const { return window_; }
    SDL_Renderer* Renderer() const { return renderer_; }
    bool IsSoftware() const { return software_; }

    // The canvas's place in the renderer's output, as of now (follows resizes).
    Letterbox CurrentLetterbox() const;
    // A point in window coordinates (what mouse events carry) to the canvas, and back.
    eng::Vec2 WindowToCanvas(float x, float y) const;
    eng::Vec2 CanvasToWindow(eng::Vec2 canvas) const;

    void ToggleFullscreen();
    bool IsFullscreen() const;

    void Present();

    // What has been drawn since the last Present, as rows of R, G, B, A bytes (call it before
    // presenting); false, logged, when the pixels cannot be read.
    bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) const;

    // Writes what has been drawn since the last Present (call it before presenting) as a PNG.
    // Returns false, logged, when the pixels cannot be read or the file cannot be written.
    bool SaveScreenshotPng(const std::filesystem::path& path) const;

private:
    SdlWindow() = default;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    bool software_ = false;
};

// True when the software renderer is requested through CARDMIRE_SOFTWARE_RENDER=1.
bool SoftwareRenderRequested();
