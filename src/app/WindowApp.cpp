#include "app/WindowApp.h"

#include "engine/Game.h"
#include "engine/Log.h"
#include "presentation/FightScreen.h"
#include "presentation/MapNodeAnimations.h"
#include "presentation/SoundManager.h"

#include <dlfcn.h>

#include <system_error>

// Defined when the sdl layer is linked into the program (the tests and benchmarks link it
// with --undefined=CardmireWindowBackend); the game leaves it out and loads the module.
extern "C" const WindowBackend* CardmireWindowBackend() __attribute__((weak));

namespace {

// Without a window: nothing opens, the sound is silent.
int NoWindow(eng::Game&, const WindowOptions&) {
    eng::LogError("This build of Cardmire has no window; run it with --headless");
    return 1;
}
bool NoDisplay() { return false; }
std::shared_ptr<IAudioMixer> Silence(const std::filesystem::path&) { return std::make_shared<SilentAudioMixer>(); }
bool NothingToClose() { return false; }
constexpr WindowBackend kNoWindow{&NoWindow, &NoDisplay, &Silence, &NothingToClose};

#if defined(CARDMIRE_WITH_WINDOW) && defined(CARDMIRE_WINDOW_MODULE)
// The module sits beside the program; kept loaded for the life of the process (the mixer it
// made may outlive every game).
const WindowBackend* LoadModule() {
    std::error_code ec;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
    const std::filesystem::path module = (ec ? std::filesystem::path{} : program.parent_path()) / CARDMIRE_WINDOW_MODULE;
    void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        eng::LogError("the window could not be loaded from {}: {}", module.string(), why ? why : "unknown error");
        return nullptr;
    }
    using Entry = const WindowBackend* (*)();
    const auto entry = reinterpret_cast<Entry>(dlsym(handle, kWindowBackendSymbol));
    if (!entry) {
        eng::LogError("the window module {} has no {}", module.string(), kWindowBackendSymbol);
        return nullptr;
    }
    return entry();
}
#endif

const WindowBackend& Backend() {
    static const WindowBackend* const backend = []() -> const WindowBackend* {
        if (CardmireWindowBackend) return CardmireWindowBackend();
#if defined(CARDMIRE_WITH_WINDOW) && defined(CARDMIRE_WINDOW_MODULE)
        if (const WindowBackend* loaded = LoadModule()) return loaded;
#endif
        return &kNoWindow;
    }();
    return *backend;
}

}  // namespace

int RunWindowed(eng::Game& game, const WindowOptions& options) { return Backend().runWindowed(game, options); }

int RunGameWindow(eng::Game& game, const std::filesystem::path& assets, WindowOptions options) {
    // The window draws the fight screen whenever a fight is shown, and plays the sounds.
    if (!SoundManager::instance) SoundManager::Create(game.GetEngine(), OpenAudio(assets));
    FightScreen::Install(game.GetEngine());
    MapNodeAnimations::Install(game.GetEngine());
    return RunWindowed(game, options);
}

bool DisplayAvailable() { return Backend().displayAvailable(); }

std::shared_ptr<IAudioMixer> OpenAudio(const std::filesystem::path& assets) { return Backend().openAudio(assets); }

bool CloseWindow() { return Backend().requestClose(); }
