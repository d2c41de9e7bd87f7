/*
 * Plays one clip at a time on each sound channel through SDL_mixer. Open starts the device or
 * falls back to a silent mixer. Play stops the channel, fetches the clip from a cache and, when
 * pitch or start offset asks for it, plays a resampled copy held in that channel's Variant. The
 * cached clips are shared by all channels and live until the destructor, while a copy lives until
 * the next Play or Stop on its channel.
 */
#include "presentation/sdl/SdlMixer.h"

#include "engine/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <system_error>

namespace {

constexpr int kFrequency = 44100;
constexpr int kOutputChannels = 2;

// The enum value serves both as the mixer channel and as the index into variants_, so it must stay
// below kSoundChannelCount.
int ChannelIndex(SoundChannel c) { return static_cast<int>(c); }

// Interleaved 16-bit frames of `src`, from frame `start` on (wrapping round to the beginning
// when `wrap`), read at `rate` frames per output frame with linear interpolation.
std::vector<uint8_t> Resample(const Sint16* src, size_t frames, int channels, size_t start, bool wrap, double rate) {
    // Needs start < frames and rate > 0. Of 1000 frames from 400 on, a single pass has 600 left,
    // which at rate 1.5 makes 400 output frames; a wrapped one uses all 1000 and makes 666.
    const size_t inFrames = wrap ? frames : frames - start;
    const auto outFrames = static_cast<size_t>(std::floor(static_cast<double>(inFrames) / rate));
    std::vector<uint8_t> bytes(outFrames * static_cast<size_t>(channels) * sizeof(Sint16));
    auto* out = reinterpret_cast<Sint16*>(bytes.data());
    const auto at = [&](size_t f, int ch) {
        size_t idx = start + f;
        if (idx >= frames) idx = wrap ? idx % frames : frames - 1;
        return static_cast<double>(src[idx * static_cast<size_t>(channels) + static_cast<size_t>(ch)]);
    };
    for (size_t i = 0; i < outFrames; ++i) {
        const double pos = static_cast<double>(i) * rate;
        const auto f = static_cast<size_t>(pos);
        const double t = pos - static_cast<double>(f);
        for (int ch = 0; ch < channels; ++ch) {
            // Blends the two nearest input frames: output frame 1 at rate 1.5 sits at 1.5, halfway
            // between frames 1 and 2. The last input frame has no successor and is blended with
            // itself.
            const double v = at(f, ch) * (1.0 - t) + at(f + 1 < inFrames ? f + 1 : f, ch) * t;
            out[i * static_cast<size_t>(channels) + static_cast<size_t>(ch)] =
                static_cast<Sint16>(std::clamp(std::lround(v), -32768L, 32767L));
        }
    }
    return bytes;
}

}  // namespace

std::shared_ptr<IAudioMixer> SdlMixer::Open(std::filesystem::path soundsDir) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        eng::LogWarn("No sound: the audio system cannot start ({}); the game runs silent", SDL_GetError());
        return std::make_shared<SilentAudioMixer>();
    }
    if (Mix_OpenAudioDevice(kFrequency, AUDIO_S16SYS, kOutputChannels, 1024, nullptr, 0) != 0) {
        eng::LogWarn("No sound: no sound device could be opened ({}); the game runs silent", Mix_GetError());
        // Undoes the successful SDL_InitSubSystem, since no SdlMixer will exist to do it in its
        // destructor.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return std::make_shared<SilentAudioMixer>();
    }
    int freq = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&freq, &format, &channels);
    Mix_AllocateChannels(kSoundChannelCount);
    // Pitch and offsets are made on 16-bit samples; any other device format plays clips as they are.
    const bool canResample = format == AUDIO_S16SYS && channels > 0;
    eng::LogInfo("Sound open: {} Hz, {} channels", freq, channels);
    // The constructor is private, so std::make_shared cannot call it.
    return std::shared_ptr<IAudioMixer>(new SdlMixer(std::move(soundsDir), freq, channels, canResample));
}

SdlMixer::SdlMixer(std::filesystem::path soundsDir, int frequency, int channels, bool canResample)
    : soundsDir_(std::move(soundsDir)), frequency_(frequency), outChannels_(channels), canResample_(canResample) {}

// Playback is halted first so that no chunk is in use when freed, and chunks are freed before the
// audio device closes.
SdlMixer::~SdlMixer() {
    Mix_HaltChannel(-1);
    for (int c = 0; c < kSoundChannelCount; ++c) Release(c);
    for (auto& [key, chunk] : clips_) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Allows 1 to 64 characters. With no dot or slash among them, the path that Clip builds always
// names a file directly in soundsDir_.
bool SdlMixer::IsSafeClipKey(const std::string& key) {
    if (key.empty() || key.size() > 64) return false;
    return std::all_of(key.begin(), key.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
}

// Returns a chunk owned by clips_, or null. Each failure is remembered in missing_, so it is
// logged once and a file added later is not noticed by this mixer.
Mix_Chunk* SdlMixer::Clip(const std::string& key) {
    if (auto it = clips_.find(key); it != clips_.end()) return it->second;
    if (missing_.count(key)) return nullptr;
    if (!IsSafeClipKey(key)) {
        eng::LogWarn("Sound key '{}' is not a clip name; it stays silent", key);
        missing_.insert(key);
        return nullptr;
    }
    const std::filesystem::path path = soundsDir_ / (key + ".wav");
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        eng::LogWarn("Sound {} is missing ({}); it stays silent", key, path.string());
        missing_.insert(key);
        return nullptr;
    }
    Mix_Chunk* chunk = Mix_LoadWAV(path.string().c_str());
    if (!chunk) {
        eng::LogWarn("Sound {} cannot be loaded ({}); it stays silent", key, Mix_GetError());
        missing_.insert(key);
        return nullptr;
    }
    clips_[key] = chunk;
    return chunk;
}

// The channel must be halted before this call: the chunk points into v.samples, which are cleared
// here.
void SdlMixer::Release(int channel) {
    Variant& v = variants_[static_cast<size_t>(channel)];
    if (v.chunk) Mix_FreeChunk(v.chunk);  // a quick-loaded chunk does not own its samples
    v.chunk = nullptr;
    v.samples.clear();
}

void SdlMixer::Play(SoundChannel channel, const ClipPlay& play) {
    const int ch = ChannelIndex(channel);
    Mix_HaltChannel(ch);  // nothing plays the old copy any more
    Release(ch);
    Mix_Chunk* base = Clip(play.clip);
    // The channel was already halted, so a missing clip leaves it silent instead of letting the
    // previous sound go on.
    if (!base) return;

    Mix_Chunk* chunk = base;
    const double pitch = std::clamp(static_cast<double>(play.pitch), 0.25, 4.0);
    // An unshifted clip plays straight from the cache, without a copy.
    const bool shifted = std::fabs(pitch - 1.0) > 1e-3 || play.startSeconds > 0.0f;
    const size_t frameBytes = sizeof(Sint16) * static_cast<size_t>(outChannels_);
    // The length check guarantees at least one frame, without which the remainder below would
    // divide by zero.
    if (shifted && canResample_ && base->alen >= frameBytes) {
        const size_t frames = base->alen / frameBytes;
        // An offset past the end wraps round: 3 s into a 2 s clip at 44100 Hz is 132300 % 88200 =
        // 44100, so it starts at 1 s.
        const auto startFrame =
            static_cast<size_t>(std::llround(std::max(0.0, static_cast<double>(play.startSeconds)) * frequency_)) % frames;
        Variant& v = variants_[static_cast<size_t>(ch)];
        v.samples = Resample(reinterpret_cast<const Sint16*>(base->abuf), frames, outChannels_, startFrame, play.loop, pitch);
        if (!v.samples.empty()) {
            // Mix_QuickLoad_RAW does not copy, so the samples must stay unchanged in variants_ for
            // as long as the channel plays.
            v.chunk = Mix_QuickLoad_RAW(v.samples.data(), static_cast<Uint32>(v.samples.size()));
            if (v.chunk) chunk = v.chunk;
        }
    }
    // Set before playing so that the clip starts at its own volume; 0.5 of MIX_MAX_VOLUME (128) is
    // 64.
    Mix_Volume(ch, static_cast<int>(std::lround(std::clamp(play.volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
    if (Mix_PlayChannel(ch, chunk, play.loop ? -1 : 0) < 0) eng::LogWarn("Sound {} did not play: {}", play.clip, Mix_GetError());
}

void SdlMixer::Stop(SoundChannel channel) {
    const int ch = ChannelIndex(channel);
    Mix_HaltChannel(ch);
    Release(ch);
}

// Lasts until the next Play on this channel, which sets the volume from its own ClipPlay.
void SdlMixer::SetVolume(SoundChannel channel, float volume) {
    Mix_Volume(ChannelIndex(channel), static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
}

bool SdlMixer::IsPlaying(SoundChannel channel) const { return Mix_Playing(ChannelIndex(channel)) != 0; }
