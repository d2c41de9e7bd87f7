/*
 * Owns the SDL window and its renderer and converts between three coordinate spaces: canvas units,
 * output pixels and window points. Open builds everything or returns nullptr, so the other methods
 * can rely on both pointers being set. Sizes are asked from SDL on each call rather than stored,
 * which is how resizes and fullscreen switches are followed. Reading pixels or saving a screenshot
 * has to happen after drawing and before Present.
 */
#include "presentation/sdl/SdlWindow.h"

#include "engine/Log.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <cstring>

bool SoftwareRenderRequested() {
    const char* v = std::getenv("CARDMIRE_SOFTWARE_RENDER");
    return v && std::strcmp(v, "1") == 0;
}

// The scale hint is set before anything is created because SDL reads it when a texture is made;
// textures made earlier would not be smoothed.
std::unique_ptr<SdlWindow> SdlWindow::Open(const SdlWindowOptions& options) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        eng::LogError("The window cannot be opened: {}", SDL_GetError());
        return nullptr;
    }
    // Smooth scaling of the canvas and its textures.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");

    // The constructor is private, so std::make_unique cannot be used here.
    std::unique_ptr<SdlWindow> w(new SdlWindow());
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    // The desktop variant covers the screen at its present resolution instead of switching the
    // display mode.
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  options.width, options.height, flags);
    if (!w->window_) {
        eng::LogError("The window cannot be opened: {}", SDL_GetError());
        // Undone by hand: the destructor releases the video subsystem only if there is a window.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_SetWindowMinimumSize(w->window_, 180, 320);

    const bool software = options.softwareRenderer || SoftwareRenderRequested();
    if (!software) {
        Uint32 rflags = SDL_RENDERER_ACCELERATED;
        if (options.vsync) rflags |= SDL_RENDERER_PRESENTVSYNC;
        w->renderer_ = SDL_CreateRenderer(w->window_, -1, rflags);
        if (!w->renderer_) eng::LogWarn("No accelerated renderer ({}); drawing in software", SDL_GetError());
    }
    // Reached on two paths: software was requested, or the accelerated renderer could not be
    // created.
    if (!w->renderer_) {
        // Software frames go straight to the window (X11 shared memory and the like) rather
        // than through an OpenGL texture, which on a software GL costs more than the drawing.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        w->renderer_ = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_SOFTWARE);
        w->software_ = true;
    }
    if (!w->renderer_) {
        eng::LogError("The window has no renderer: {}", SDL_GetError());
        return nullptr;  // the destructor closes the window
    }
    // Applies to filled rectangles and lines, which SDL otherwise draws without blending; textures
    // carry their own blend mode.
    SDL_SetRenderDrawBlendMode(w->renderer_, SDL_BLENDMODE_BLEND);
    // Zeroed, so that a failed query leaves the name null and the log falls back to "unknown".
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(w->renderer_, &info);
    eng::LogInfo("Window open with the {} renderer", info.name ? info.name : "unknown");
    return w;
}

// The renderer goes before the window it draws into. The subsystem is released once, matching the
// one init in Open.
SdlWindow::~SdlWindow() {
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) {
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

Letterbox SdlWindow::CurrentLetterbox() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return Letterbox::Fit(w, h);
}

// Scales window points up to output pixels, then lets the letterbox map them. A 540 x 960 window
// with a 1080 x 1920 output has a ratio of 2, so the point (270, 480) becomes the pixel (540,
// 960). A zero window size uses the ratio 1 rather than dividing by zero.
eng::Vec2 SdlWindow::WindowToCanvas(float x, float y) const {
    int ww = 0, wh = 0, ow = 0, oh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    const float rx = ww > 0 ? static_cast<float>(ow) / static_cast<float>(ww) : 1.0f;
    const float ry = wh > 0 ? static_cast<float>(oh) / static_cast<float>(wh) : 1.0f;
    return Letterbox::Fit(ow, oh).OutputToCanvas({x * rx, y * ry});
}

// The steps of WindowToCanvas reversed: letterbox first, then pixels down to points.
eng::Vec2 SdlWindow::CanvasToWindow(eng::Vec2 canvas) const {
    int ww = 0, wh = 0, ow = 0, oh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    const eng::Vec2 out = Letterbox::Fit(ow, oh).CanvasToOutput(canvas);
    const float rx = ow > 0 ? static_cast<float>(ww) / static_cast<float>(ow) : 1.0f;
    const float ry = oh > 0 ? static_cast<float>(wh) / static_cast<float>(oh) : 1.0f;
    return {out.x * rx, out.y * ry};
}

bool SdlWindow::IsFullscreen() const {
    // Either flag counts, so both kinds of fullscreen are recognised.
    return (SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
}

void SdlWindow::ToggleFullscreen() {
    // Mode 0 means windowed. The current state is read from SDL, so no flag of our own can fall
    // out of step.
    const Uint32 mode = IsFullscreen() ? 0u : static_cast<Uint32>(SDL_WINDOW_FULLSCREEN_DESKTOP);
    if (SDL_SetWindowFullscreen(window_, mode) != 0) eng::LogWarn("Fullscreen could not be switched: {}", SDL_GetError());
}

void SdlWindow::Present() { SDL_RenderPresent(renderer_); }

bool SdlWindow::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) const {
    // Cleared first, so width and height are 0 whenever this returns false.
    width = height = 0;
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) {
        eng::LogError("The window's pixels cannot be read: {}", SDL_GetError());
        return false;
    }
    // Widened before multiplying, so a large output cannot overflow int. Four bytes per pixel with
    // no padding, which the pitch of w * 4 below relies on.
    rgba.assign(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ABGR8888, rgba.data(), w * 4) != 0) {
        eng::LogError("The window's pixels cannot be read: {}", SDL_GetError());
        return false;
    }
    // Opaque: what the window shows has no transparency.
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 0xFF;
    width = w;
    height = h;
    return true;
}

bool SdlWindow::SaveScreenshotPng(const std::filesystem::path& path) const {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (!ReadPixels(rgba, w, h)) return false;
    // The surface uses the memory of rgba without copying it, so the vector must live until the
    // surface is freed. SDL_FreeSurface leaves those pixels alone.
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_ABGR8888);
    if (!shot) {
        eng::LogError("Screenshot failed: {}", SDL_GetError());
        return false;
    }
    const bool ok = IMG_SavePNG(shot, path.string().c_str()) == 0;
    if (!ok) eng::LogError("Screenshot could not be written to {}: {}", path.string(), IMG_GetError());
    SDL_FreeSurface(shot);
    return ok;
}
