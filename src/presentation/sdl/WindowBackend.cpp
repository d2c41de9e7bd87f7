// The window's entry points on SDL2: the frame loop over a running game, the display check,
// the mixer and the close request, handed out as one table (presentation/WindowBackend.h).
#include "presentation/WindowBackend.h"

#include "engine/Game.h"
#include "engine/Log.h"
#include "presentation/sdl/SdlInput.h"
#include "presentation/sdl/SdlMixer.h"
#include "presentation/sdl/SdlRenderer.h"
#include "presentation/sdl/SdlWindow.h"
#include "presentation/sdl/SyntheticEvents.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <system_error>

namespace {

// Without a limit, a long stall would be followed by a burst of ticks. With a step of 0.02, a one
// second stall adds 0.1, which is five ticks.
constexpr double kMaxFrameTime = 0.1;  // the most real time one frame may owe the game

// A variable set to an empty string counts as not set.
bool EnvSet(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

// The first free cardmire-<n>.png in the folder.
std::filesystem::path NextScreenshotPath(const std::filesystem::path& dir) {
    // Errors are not thrown. A failed existence check reads as "not there", which ends the search
    // and leaves it to the save to report the problem.
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    for (int n = 1;; ++n) {
        auto p = dir / ("cardmire-" + std::to_string(n) + ".png");
        if (!std::filesystem::exists(p, ec)) return p;
    }
}

// Runs the game in fixed ticks paid for by real time, with one drawing per pass. Returns 1 if no
// window opens and 0 however the loop ends. The window is declared first, so it is destroyed after
// the renderer and input that use it.
int RunWindowed(eng::Game& game, const WindowOptions& options) {
    SdlWindowOptions wo;
    wo.title = options.title;
    wo.width = options.width;
    wo.height = options.height;
    wo.fullscreen = options.fullscreen;
    wo.softwareRenderer = options.softwareRenderer;
    wo.vsync = options.vsync;
    std::unique_ptr<SdlWindow> window = SdlWindow::Open(wo);
    if (!window) return 1;

    eng::Engine& engine = game.GetEngine();
    SdlRenderer renderer(window->Renderer(), engine.assets.Root() / "Images");
    eng::Input ignored;  // a replay's mouse and keys go here
    // In a replay the input is still polled, since the loop asks it for the quit request, but
    // engine.input is not handed to it.
    SdlInput input(*window, options.inputFromTimeline ? ignored : engine.input);
    bool screenshotWanted = false;
    input.onKey = [&](eng::Key key) {
        // Only noted here, because the key arrives before the frame is drawn; the picture is taken
        // after Draw.
        if (key == eng::Key::F12 && !options.screenshotDir.empty()) screenshotWanted = true;
    };

    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    const float step = game.GetOptions().fixedStep;
    Uint64 last = SDL_GetPerformanceCounter();
    double owed = step;  // the first frame runs one tick
    int frames = 0;
    bool stopped = false;
    while (!input.QuitRequested() && !stopped) {
        input.Poll();
        if (input.QuitRequested()) break;
        // Time short of a full step stays in owed for the next frame. The tiny allowance keeps
        // rounding from delaying a tick that is due.
        for (; owed + 1e-9 >= step; owed -= step) {
            if (options.stopBeforeTick && options.stopBeforeTick()) {
                // Leaves the tick loop only; the frame is still drawn and presented before the
                // outer loop ends.
                stopped = true;
                break;
            }
            game.Tick(step);
        }
        if (options.onFrame) options.onFrame();
        renderer.Draw(engine.screens, window->CurrentLetterbox());
        // Has to come before Present, after which the drawn pixels can no longer be relied on.
        if (screenshotWanted) {
            screenshotWanted = false;
            const auto path = NextScreenshotPath(options.screenshotDir);
            if (window->SaveScreenshotPng(path)) eng::LogInfo("Screenshot saved to {}", path.string());
        }
        window->Present();
        // With no vsync wait to pace the loop, a short sleep keeps it from taking a whole
        // processor core.
        if (!options.vsync || window->IsSoftware()) SDL_Delay(1);
        if (options.maxFrames > 0 && ++frames >= options.maxFrames) break;

        const Uint64 now = SDL_GetPerformanceCounter();
        owed += std::clamp(static_cast<double>(now - last) / frequency, 0.0, kMaxFrameTime);
        last = now;
    }
    return 0;
}

bool DisplayAvailable() {
    // Without any of these variables the answer is no, and SDL is not started at all.
    if (!EnvSet("DISPLAY") && !EnvSet("WAYLAND_DISPLAY") && !EnvSet("SDL_VIDEODRIVER")) return false;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    // SDL counts its subsystem inits, so this undoes only the probe and leaves a window that is
    // already open untouched.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return true;
}

std::shared_ptr<IAudioMixer> OpenAudio(const std::filesystem::path& assets) { return SdlMixer::Open(assets / "Sounds"); }

// Only queues the request; the frame loop ends when its input reports it.
bool RequestClose() { return synthetic::Quit(); }

constexpr WindowBackend kSdlBackend{&RunWindowed, &DisplayAvailable, &OpenAudio, &RequestClose};

}  // namespace

// C linkage keeps the name unmangled. The table is static, so the caller must not free it.
extern "C" const WindowBackend* CardmireWindowBackend() { return &kSdlBackend; }
