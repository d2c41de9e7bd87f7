#pragma once
// The channel mixer on SDL2_mixer: seven mixer channels, clips loaded on first use from
// <sounds folder>/<key>.wav and kept. Pitch is a change of playback rate, made by resampling
// the clip when it is played; a start offset plays from that point (a looping clip then wraps
// round to its beginning). A key is a plain name (letters, digits, '_', '-'), never a path.
#include "presentation/AudioMixer.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

struct Mix_Chunk;

class SdlMixer final : public IAudioMixer {
public:
    // The SDL mixer on the default sound device; without one (or when SDL's audio cannot
    // start) a warning is logged once and a silent mixer is answered instead.
    static std::shared_ptr<IAudioMixer> Open(std::filesystem::path soundsDir);
    ~SdlMixer() override;
    SdlMixer(const SdlMixer&) = delete;
    SdlMixer& operator=(const SdlMixer&) = delete;

    void Play(SoundChannel channel, const ClipPlay& play) override;
    void Stop(SoundChannel channel) override;
    void SetVolume(SoundChannel channel, float volume) override;
    bool IsPlaying(SoundChannel channel) const override;

    static bool IsSafeClipKey(const std::string& key);

private:
    SdlMixer(std::filesystem::path soundsDir, int frequency, int channels, bool canResample);
    Mix_Chunk* Clip(const std::string& key);
    void Release(int channel);

    struct Variant {              // a resampled or shifted copy playing on one channel
        Mix_Chunk* chunk = nullptr;
        std::vector<uint8_t> samples;
    };
    std::filesystem::path soundsDir_;
    int frequency_;
    int outChannels_;
    bool canResample_;
    std::map<std::string, Mix_Chunk*> clips_;
    std::set<std::string> missing_;
    std::array<Variant, kSoundChannelCount> variants_{};
};
