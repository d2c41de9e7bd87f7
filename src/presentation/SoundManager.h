#pragma once
// SoundManager: the game's short sound cues, the ambience loop and the menu and fight music.
//
// Owns: seven output channels (through an IAudioMixer: SDL2_mixer in the window, silence
// headless, a recording fake in the tests), one clip per cue, the music state and the four
// fades. Lives for the whole process on a persistent entity, whose routines are the fades;
// reached through `SoundManager::instance`. Called by every screen that makes a noise.
// Never decides a rule: it only plays what it is told, subject to the sound switch (cues) and
// the music switch (ambience and music) of the settings.
//
// Every cue takes no argument and does nothing while the sound switch is off. "Random pitch"
// is a pitch from 0.8 to 1.2 drawn from the process-wide generator each time the cue plays; a
// cue with the pitch "unchanged" plays at whatever pitch its channel was last given, as the
// channel keeps its pitch between clips.
#include "engine/Entity.h"
#include "engine/Routine.h"
#include "presentation/AudioMixer.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng { class Engine; }

class SoundManager : public eng::Component {
public:
    static thread_local SoundManager* instance;

    // Creates the persistent "SoundManager" entity with the manager on it, registers the
    // instance and, when music is on, starts the ambience fade in. A null mixer plays silence;
    // the switches are those of `soundOption` and `musicOption` below.
    static SoundManager& Create(eng::Engine& engine, std::shared_ptr<IAudioMixer> mixer,
                                std::function<bool()> soundSwitch = {}, std::function<bool()> musicSwitch = {});

    // Made through Create (or Entity::Add): the fades run on its entity.
    explicit SoundManager(std::shared_ptr<IAudioMixer> mixer);
    ~SoundManager() override;

    // The two switches of the settings, read each time they matter. Unbound, both are on.
    std::function<bool()> soundOption;
    std::function<bool()> musicOption;
    bool SoundOn() const { return !soundOption || soundOption(); }
    bool MusicOn() const { return !musicOption || musicOption(); }

    // ---- cues ------------------------------------------------------------------------------
    void PlayButtonClickSound();   // uiSource, buttonClick, pitch unchanged
    void PlayShuffleSound();       // effectSource, uiDeckShuffle, random pitch
    void PlayDrawCard();           // gameSource, drawCard, pitch unchanged
    void PlayDamageSound();        // effectSource, damage, random pitch
    void PlayArmorGainSound();     // effectSource, armorGain, random pitch
    void PlayArmorDamageSound();   // effectSource damage + effectSource2 armorGain, each its own random pitch
    void PlayBuffSound();          // effectSource2, buff, random pitch
    void PlayDebuffSound();        // effectSource2, debuff, random pitch
    void PlayHealSound();          // effectSource2, heal, random pitch
    void PlayProcSound();          // effectSource3, proc, random pitch
    void PlayCoinSound();          // effectSource, goldEarned, pitch 0.8
    void PlayCardUpgrade();        // effectSource, cardUpgrade, pitch unchanged
    void PlayPackOpen();           // effectSource, packOpenSound, pitch unchanged
    void PlayQuestReward();        // effectSource, questReward, pitch unchanged
    void PlayCardRewardSound();    // effectSource, achievementCardReward, pitch unchanged

    // ---- ambience and music ----------------------------------------------------------------
    // Timed actions on the manager's entity, stepped once per frame with the real frame time
    // (they keep going while the game is paused). Each one stops its opposite, and a second
    // start of the same fade replaces the first.
    void FadeInAmbienceMusic();   // plays the loop and raises it to 0.12 by 0.125 per second
    void FadeOutAmbienceMusic();  // lowers it by 0.125 per second, then stops the channel
    void SetAmbienceVolume(float volume) { SetVolume(SoundChannel::ambienceSource, volume); }
    void FadeInMusic();           // raises the music to its target by 2 per second
    void FadeOutMusic();          // lowers it by 1 per second, then starts the next music, if any

    // Switches to the menu or the fight music (fading the current music out first), or fades
    // the music out for good. Nothing starts while the music switch is off.
    void StartMenuMusic();
    void StartFightMusic();
    void StopMusic();

    static constexpr float kAmbienceVolume = 0.12f;
    static constexpr float kAmbienceFadeRate = 0.125f;   // volume per second
    static constexpr float kMusicFadeInRate = 2.0f;
    static constexpr float kMusicFadeOutRate = 1.0f;

    // ---- clips (keys of assets/Sounds/<key>.wav) ------------------------------------------
    std::string buttonClick = "button_click";
    std::string uiDeckShuffle = "deck_shuffle";
    std::string achievementCardReward = "card_reward";
    std::string drawCard = "draw_card";
    std::string damage = "damage";
    std::string armorGain = "armor_gain";
    std::string buff = "buff";
    std::string debuff = "debuff";
    std::string heal = "heal";
    std::string proc = "proc";
    std::string goldEarned = "gold_earned";
    std::string cardUpgrade = "card_upgrade";
    std::string packOpenSound = "pack_open";
    std::string questReward = "quest_reward";
    std::string ambienceClip = "ambience";
    std::string menuClip = "menu_music";
    std::vector<std::string> fightClips{"fight_music_0", "fight_music_1"};

    // ---- music state -----------------------------------------------------------------------
    bool playingFightMusic = false;
    bool playingMenuMusic = false;
    float musicTime = 0.0f;            // where the menu music resumes, in seconds
    float menuMusicMaxVolume = 0.4f;   // the fade-in target while the menu music plays
    float fightMusicMaxVolume = 0.4f;  // the fade-in target while the fight music plays
    int currentFightClipIndex = 0;

    // What the manager last told each channel.
    struct ChannelState {
        std::string clip;
        float pitch = 1.0f;
        float volume = 1.0f;
        bool loop = false;
        bool playing = false;
    };
    const ChannelState& Channel(SoundChannel channel) const { return channels_[Index(channel)]; }
    IAudioMixer& Mixer() const { return *mixer_; }

    // Chains the fight music: when a fight clip has ended, the next one in the list plays.
    void Update() override;

private:
    enum class Pitch { Unchanged, Random, Fixed };
    static size_t Index(SoundChannel c) { return static_cast<size_t>(c); }
    ChannelState& State(SoundChannel c) { return channels_[Index(c)]; }
    void Cue(SoundChannel channel, const std::string& clip, Pitch pitch, float fixedPitch = 1.0f);
    void PlayOn(SoundChannel channel, float startSeconds = 0.0f);
    void SetVolume(SoundChannel channel, float volume);
    void StopChannel(SoundChannel channel);
    void StartFade(eng::RoutineName name, eng::Routine routine, eng::RoutineName opposite);
    float FrameTime() const;
    float MusicTarget() const;

    eng::Routine AmbienceFadeIn();
    eng::Routine AmbienceFadeOut();
    eng::Routine MusicFadeIn();
    eng::Routine MusicFadeOut();

    std::shared_ptr<IAudioMixer> mixer_;
    std::array<ChannelState, kSoundChannelCount> channels_{};
};
