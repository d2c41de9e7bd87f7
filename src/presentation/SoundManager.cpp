/*
 * Plays cues and drives the music by keeping a small record per channel and passing each change on
 * to the mixer. Cues go through Cue and PlayOn at once. Music changes take a detour: the Start and
 * Stop methods only set two flags and begin a fade-out, and the end of that fade-out reads the
 * flags to pick the next clip and fade it in. Update then keeps a fight running from clip to clip.
 * Fades are named routines on the manager's entity, so one can be cancelled by name.
 */
#include "presentation/SoundManager.h"
#include "engine/InstancePointers.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Random.h"

#include <algorithm>
#include <cmath>

thread_local SoundManager* SoundManager::instance = nullptr;
[[maybe_unused]] const bool kSoundManagerCleared = eng::InstancePointers::Register([] { SoundManager::instance = nullptr; });

namespace {

constexpr float kMinRandomPitch = 0.8f;
constexpr float kMaxRandomPitch = 1.2f;
constexpr float kCoinPitch = 0.8f;

constexpr const char* kFadeInAmbience = "FadeInAmbienceMusic";
constexpr const char* kFadeOutAmbience = "FadeOutAmbienceMusic";
constexpr const char* kFadeInMusic = "FadeInMusic";
constexpr const char* kFadeOutMusic = "FadeOutMusic";

float MoveTowards(float value, float target, float step) {
    // Landing exactly on the target lets the fade loops end without overshoot: from 0.39 towards
    // 0.4 with a step of 0.03 the result is 0.4, not 0.42.
    if (std::abs(target - value) <= step) return target;
    return value + (target > value ? step : -step);
}

}  // namespace

SoundManager& SoundManager::Create(eng::Engine& engine, std::shared_ptr<IAudioMixer> mixer,
                                   std::function<bool()> soundSwitch, std::function<bool()> musicSwitch) {
    eng::Entity& entity = engine.world.Create("SoundManager");
    SoundManager& manager = entity.Add<SoundManager>(std::move(mixer));
    manager.soundOption = std::move(soundSwitch);
    manager.musicOption = std::move(musicSwitch);
    instance = &manager;
    // Has to follow the binding of the switches, since an unbound music switch counts as on.
    if (manager.MusicOn()) manager.FadeInAmbienceMusic();
    return manager;
}

// mixer_ is never null after this, so the channel methods call it unchecked.
SoundManager::SoundManager(std::shared_ptr<IAudioMixer> mixer)
    : mixer_(mixer ? std::move(mixer) : std::make_shared<SilentAudioMixer>()) {
    // The loops start silent and are faded up.
    State(SoundChannel::ambienceSource).volume = 0.0f;
    State(SoundChannel::ambienceSource).loop = true;
    State(SoundChannel::musicSource).volume = 0.0f;
}

SoundManager::~SoundManager() {
    // The check keeps a newer manager registered when an older one is destroyed.
    if (instance == this) instance = nullptr;
}

// ---- cues --------------------------------------------------------------------------------

void SoundManager::Cue(SoundChannel channel, const std::string& clip, Pitch pitch, float fixedPitch) {
    // Leaving early also keeps the channel's stored clip and pitch as they were.
    if (!SoundOn()) return;
    ChannelState& s = State(channel);
    s.clip = clip;
    if (pitch == Pitch::Random) s.pitch = eng::Random::Range(kMinRandomPitch, kMaxRandomPitch);
    if (pitch == Pitch::Fixed) s.pitch = fixedPitch;
    s.loop = false;
    PlayOn(channel);
}

// No cue sets a pitch on uiSource, so it stays at the initial 1.0.
void SoundManager::PlayButtonClickSound() { Cue(SoundChannel::uiSource, buttonClick, Pitch::Unchanged); }
void SoundManager::PlayShuffleSound() { Cue(SoundChannel::effectSource, uiDeckShuffle, Pitch::Random); }
void SoundManager::PlayDrawCard() { Cue(SoundChannel::gameSource, drawCard, Pitch::Unchanged); }
void SoundManager::PlayDamageSound() { Cue(SoundChannel::effectSource, damage, Pitch::Random); }
void SoundManager::PlayArmorGainSound() { Cue(SoundChannel::effectSource, armorGain, Pitch::Random); }

void SoundManager::PlayArmorDamageSound() {
    Cue(SoundChannel::effectSource, damage, Pitch::Random);
    // A second channel, because a channel's record holds a single clip and the armour sound would
    // replace the damage one.
    Cue(SoundChannel::effectSource2, armorGain, Pitch::Random);
}

void SoundManager::PlayBuffSound() { Cue(SoundChannel::effectSource2, buff, Pitch::Random); }
void SoundManager::PlayDebuffSound() { Cue(SoundChannel::effectSource2, debuff, Pitch::Random); }
void SoundManager::PlayHealSound() { Cue(SoundChannel::effectSource2, heal, Pitch::Random); }
void SoundManager::PlayProcSound() { Cue(SoundChannel::effectSource3, proc, Pitch::Random); }
void SoundManager::PlayCoinSound() { Cue(SoundChannel::effectSource, goldEarned, Pitch::Fixed, kCoinPitch); }
// Shares effectSource with the pitched cues: right after PlayCoinSound it plays at 0.8.
void SoundManager::PlayCardUpgrade() { Cue(SoundChannel::effectSource, cardUpgrade, Pitch::Unchanged); }
void SoundManager::PlayPackOpen() { Cue(SoundChannel::effectSource, packOpenSound, Pitch::Unchanged); }
void SoundManager::PlayQuestReward() { Cue(SoundChannel::effectSource, questReward, Pitch::Unchanged); }
void SoundManager::PlayCardRewardSound() { Cue(SoundChannel::effectSource, achievementCardReward, Pitch::Unchanged); }

// ---- channels ----------------------------------------------------------------------------

void SoundManager::PlayOn(SoundChannel channel, float startSeconds) {
    ChannelState& s = State(channel);
    // Stays true when a clip runs out by itself; only StopChannel clears it. Whether sound is
    // still coming out is a question for the mixer.
    s.playing = true;
    mixer_->Play(channel, {s.clip, s.volume, s.pitch, s.loop, startSeconds});
}

void SoundManager::SetVolume(SoundChannel channel, float volume) {
    ChannelState& s = State(channel);
    s.volume = std::clamp(volume, 0.0f, 1.0f);
    mixer_->SetVolume(channel, s.volume);
}

void SoundManager::StopChannel(SoundChannel channel) {
    State(channel).playing = false;
    mixer_->Stop(channel);
}

float SoundManager::FrameTime() const { return GetEntity().GetWorld().GetEngine().clock.unscaledDeltaTime; }

float SoundManager::MusicTarget() const {
    if (playingMenuMusic) return menuMusicMaxVolume;
    if (playingFightMusic) return fightMusicMaxVolume;
    return 1.0f;
}

void SoundManager::StartFade(eng::RoutineName name, eng::Routine routine, eng::RoutineName opposite) {
    eng::Engine& engine = GetEntity().GetWorld().GetEngine();
    // Both fades of a pair write the same channel's volume, so left running together they would
    // pull it in opposite directions.
    engine.routines.StopNamed(GetEntity().Id(), opposite);
    engine.routines.StopNamed(GetEntity().Id(), name);
    engine.StartRoutine(GetEntity(), std::move(routine), name);
}

// ---- fades -------------------------------------------------------------------------------

void SoundManager::FadeInAmbienceMusic() { StartFade(kFadeInAmbience, AmbienceFadeIn(), kFadeOutAmbience); }
void SoundManager::FadeOutAmbienceMusic() { StartFade(kFadeOutAmbience, AmbienceFadeOut(), kFadeInAmbience); }
void SoundManager::FadeInMusic() { StartFade(kFadeInMusic, MusicFadeIn(), kFadeOutMusic); }
void SoundManager::FadeOutMusic() { StartFade(kFadeOutMusic, MusicFadeOut(), kFadeInMusic); }

eng::Routine SoundManager::AmbienceFadeIn() {
    constexpr SoundChannel ch = SoundChannel::ambienceSource;
    ChannelState& s = State(ch);
    // A fade-in that interrupts a fade-out finds the loop still playing and just raises the volume
    // from where it stands, without restarting the clip.
    if (!s.playing || !mixer_->IsPlaying(ch)) {
        s.clip = ambienceClip;
        s.loop = true;
        PlayOn(ch);  // from its current volume
    }
    while (s.volume < kAmbienceVolume) {
        SetVolume(ch, s.volume + kAmbienceFadeRate * FrameTime());
        co_await eng::NextFrame{};
    }
}

eng::Routine SoundManager::AmbienceFadeOut() {
    constexpr SoundChannel ch = SoundChannel::ambienceSource;
    ChannelState& s = State(ch);
    while (s.volume > 0.0f) {
        // SetVolume clamps a step below zero to 0, which ends the loop.
        SetVolume(ch, s.volume - kAmbienceFadeRate * FrameTime());
        co_await eng::NextFrame{};
    }
    StopChannel(ch);
}

eng::Routine SoundManager::MusicFadeIn() {
    constexpr SoundChannel ch = SoundChannel::musicSource;
    ChannelState& s = State(ch);
    // Read once per fade. A switch of music starts a fade-out, which cancels this routine, so the
    // old target is not chased further.
    const float target = MusicTarget();
    while (s.volume < target) {
        SetVolume(ch, MoveTowards(s.volume, target, kMusicFadeInRate * FrameTime()));
        co_await eng::NextFrame{};
    }
}

eng::Routine SoundManager::MusicFadeOut() {
    constexpr SoundChannel ch = SoundChannel::musicSource;
    ChannelState& s = State(ch);
    // From 0.4 this takes about 0.4 seconds; a silent channel skips the loop and goes straight to
    // the choice below.
    while (s.volume > 0.0f) {
        SetVolume(ch, MoveTowards(s.volume, 0.0f, kMusicFadeOutRate * FrameTime()));
        co_await eng::NextFrame{};
    }
    // The flags and the music switch are read only now, after the fade, so the latest request made
    // during it wins.
    if (playingFightMusic && !fightClips.empty() && MusicOn()) {
        SetVolume(ch, 0.0f);
        s.loop = false;
        currentFightClipIndex = eng::Random::Range(0, static_cast<int>(fightClips.size()));
        s.clip = fightClips[static_cast<size_t>(currentFightClipIndex)];
        PlayOn(ch, 0.0f);
        // This cancels the fade-out by name, which is the routine running here, so it must remain
        // the last step of the branch.
        FadeInMusic();
    } else if (playingMenuMusic && MusicOn()) {
        SetVolume(ch, 0.0f);
        s.loop = true;
        s.clip = menuClip;
        // The menu music picks up at the position Update has counted, while a fight clip starts
        // from the beginning.
        PlayOn(ch, musicTime);
        FadeInMusic();
    } else {
        StopChannel(ch);
    }
}

// The flags must be set before the fade-out, which decides by them. Calling StartFightMusic before
// the fade ends means the menu music never starts.
void SoundManager::StartMenuMusic() {
    playingMenuMusic = true;
    playingFightMusic = false;
    FadeOutMusic();
}

void SoundManager::StartFightMusic() {
    playingFightMusic = true;
    playingMenuMusic = false;
    FadeOutMusic();
}

// With both flags down the fade-out falls through to stopping the channel.
void SoundManager::StopMusic() {
    playingFightMusic = false;
    playingMenuMusic = false;
    FadeOutMusic();
}

void SoundManager::Update() {
    constexpr SoundChannel ch = SoundChannel::musicSource;
    ChannelState& s = State(ch);
    if (!s.playing) return;
    // The clip check stops the count while a fight clip is still fading out ahead of the menu
    // music.
    if (playingMenuMusic && s.clip == menuClip) musicTime += FrameTime();
    // The menu clip loops and fight clips do not, so a menu clip still fading out after
    // StartFightMusic is not taken for a fight clip.
    const bool fightClip = playingFightMusic && !fightClips.empty() && !s.loop;
    // A clip that ends during a fade-out is left alone, as the fade-out picks the next music
    // itself.
    if (fightClip && !mixer_->IsPlaying(ch) &&
        !GetEntity().GetWorld().GetEngine().routines.AnyNamed(GetEntity().Id(), kFadeOutMusic)) {
        // Wraps round: with two clips, index 1 is followed by 0, and a single clip repeats.
        currentFightClipIndex = (currentFightClipIndex + 1) % static_cast<int>(fightClips.size());
        s.clip = fightClips[static_cast<size_t>(currentFightClipIndex)];
        PlayOn(ch, 0.0f);
    }
}
