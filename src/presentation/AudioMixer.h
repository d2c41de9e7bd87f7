#pragma once
// The channel mixer the sound manager plays through. Each channel plays one clip at a time:
// playing a clip replaces whatever the channel was playing. Clips are named by key: the file
// assets/Sounds/<key>.wav in the window, anything at all in a fake. A mixer never fails loudly;
// an unknown clip or a missing sound device is logged and plays nothing.
#include <string>

enum class SoundChannel : int {
    uiSource,
    effectSource,
    effectSource2,
    effectSource3,
    gameSource,
    ambienceSource,
    musicSource,
};
inline constexpr int kSoundChannelCount = 7;

struct ClipPlay {
    std::string clip;
    float volume = 1.0f;        // 0 to 1
    float pitch = 1.0f;         // playback rate: 1.2 plays faster and higher
    bool loop = false;
    float startSeconds = 0.0f;  // where in the clip to begin
};

class IAudioMixer {
public:
    virtual ~IAudioMixer() = default;
    virtual void Play(SoundChannel channel, const ClipPlay& play) = 0;
    virtual void Stop(SoundChannel channel) = 0;
    virtual void SetVolume(SoundChannel channel, float volume) = 0;
    // Still playing (a clip that ran to its end without looping is not).
    virtual bool IsPlaying(SoundChannel channel) const = 0;
};

// Plays nothing; a started clip counts as playing until it is stopped, so nothing that waits
// for a clip to end ever fires headless.
class SilentAudioMixer final : public IAudioMixer {
public:
    void Play(SoundChannel channel, const ClipPlay&) override { playing_[Index(channel)] = true; }
    void Stop(SoundChannel channel) override { playing_[Index(channel)] = false; }
    void SetVolume(SoundChannel, float) override {}
    bool IsPlaying(SoundChannel channel) const override { return playing_[Index(channel)]; }

private:
    static int Index(SoundChannel c) { return static_cast<int>(c); }
    bool playing_[kSoundChannelCount] = {};
};
