/*
 * Checks which clips SoundManager plays, on which channel, and at what pitch and volume, against a
 * mixer that makes no sound and only logs what it is told. Cue tests build a manager directly on
 * that mixer; the ambience and most music tests create one in the engine through Make and move its
 * fades along with Step, at 60 steps to the second. The sound and music switches are fixture
 * fields read through callbacks, so a test can flip them while the manager lives. Random choices
 * are predicted by seeding the process-wide generator, drawing the numbers, then putting the
 * generator back before the call under test.
 */
#include "presentation/SoundManager.h"

#include "engine/Random.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Records every call and keeps the channel volumes; a test decides when a clip has ended.
class RecordingMixer : public IAudioMixer {
public:
    // One logged call. A VOLUME entry doesn't hold the level that was set; read that from the
    // volume array.
    struct Call {
        enum Kind { PLAY, STOP, VOLUME } kind;
        SoundChannel channel;
        ClipPlay play;  // PLAY only
    };
    // Starting a clip also sets the channel's volume, so a fade in that starts at 0 shows up as 0
    // before its first step.
    void Play(SoundChannel c, const ClipPlay& p) override {
        calls.push_back({Call::PLAY, c, p});
        playing[Index(c)] = true;
        volume[Index(c)] = p.volume;
    }
    // Leaves the volume as it was. A test that finds 0 on a stopped channel therefore knows that
    // the fade got there, not the stop.
    void Stop(SoundChannel c) override {
        calls.push_back({Call::STOP, c, {}});
        playing[Index(c)] = false;
    }
    void SetVolume(SoundChannel c, float v) override {
        calls.push_back({Call::VOLUME, c, {}});
        volume[Index(c)] = v;
    }
    // No clip runs out by itself here: the flag stays true over any number of steps until Stop is
    // called or a test clears it.
    bool IsPlaying(SoundChannel c) const override { return playing[Index(c)]; }

    // Returns copies, so a stored result doesn't see later calls; ask again after more steps.
    std::vector<Call> Plays() const {
        std::vector<Call> out;
        for (const Call& c : calls)
            if (c.kind == Call::PLAY) out.push_back(c);
        return out;
    }
    // Turns a channel into its place in the two arrays, which relies on the channel values running
    // from 0 to kSoundChannelCount - 1.
    static size_t Index(SoundChannel c) { return static_cast<size_t>(c); }

    // Grows until a test clears it. Clearing drops the calls made while setting up but leaves
    // playing and volume alone, so a test can go on from the state it has reached.
    std::vector<Call> calls;
    bool playing[kSoundChannelCount] = {};
    float volume[kSoundChannelCount] = {};
};

class SoundManagerTest : public testsupport::EngineTest {
protected:
    // The switches are set before Create because creation already asks for them: with music on,
    // the ambience starts there and then. The callbacks read the fixture's fields each time, so
    // changing sound or music later takes effect on the same manager.
    SoundManager& Make(bool soundOn = true, bool musicOn = true) {
        sound = soundOn;
        music = musicOn;
        return SoundManager::Create(*engine, mixer, [this] { return sound; }, [this] { return music; });
    }
    float Volume(SoundChannel c) const { return mixer->volume[RecordingMixer::Index(c)]; }
    // The pitch the cue must draw: the next number of the process-wide generator.
    static float NextRandomPitch() {
        // Saving and restoring the state makes this a look ahead: the cue then draws the very same
        // number. Call it right before the cue, with no other draw in between.
        const eng::Random::State s = eng::Random::state();
        const float p = eng::Random::Range(0.8f, 1.2f);
        eng::Random::SetState(s);
        return p;
    }

    std::shared_ptr<RecordingMixer> mixer = std::make_shared<RecordingMixer>();
    bool sound = true;
    bool music = true;
};

// UNCHANGED plays at whatever pitch the channel already has, RANDOM draws one from 0.8 to 1.2, and
// COIN is fixed at 0.8.
enum class PitchRule { UNCHANGED, RANDOM, COIN };

struct CueCase {
    const char* name;
    // The cue and its clip are held as member pointers, so one table serves any manager:
    // (sm.*play)() runs the cue and sm.*clip reads the field it should have played.
    void (SoundManager::*play)();
    SoundChannel channel;
    std::string SoundManager::*clip;
    PitchRule pitch;
};

// Shared by the pitch test and the silence test, so a new row is covered by both.
// PlayArmorDamageSound isn't here because it plays two clips, while each row expects exactly one;
// it has its own test.
const CueCase kCues[] = {
    {"PlayButtonClickSound", &SoundManager::PlayButtonClickSound, SoundChannel::uiSource, &SoundManager::buttonClick, PitchRule::UNCHANGED},
    {"PlayShuffleSound", &SoundManager::PlayShuffleSound, SoundChannel::effectSource, &SoundManager::uiDeckShuffle, PitchRule::RANDOM},
    {"PlayDrawCard", &SoundManager::PlayDrawCard, SoundChannel::gameSource, &SoundManager::drawCard, PitchRule::UNCHANGED},
    {"PlayDamageSound", &SoundManager::PlayDamageSound, SoundChannel::effectSource, &SoundManager::damage, PitchRule::RANDOM},
    {"PlayArmorGainSound", &SoundManager::PlayArmorGainSound, SoundChannel::effectSource, &SoundManager::armorGain, PitchRule::RANDOM},
    {"PlayBuffSound", &SoundManager::PlayBuffSound, SoundChannel::effectSource2, &SoundManager::buff, PitchRule::RANDOM},
    {"PlayDebuffSound", &SoundManager::PlayDebuffSound, SoundChannel::effectSource2, &SoundManager::debuff, PitchRule::RANDOM},
    {"PlayHealSound", &SoundManager::PlayHealSound, SoundChannel::effectSource2, &SoundManager::heal, PitchRule::RANDOM},
    {"PlayProcSound", &SoundManager::PlayProcSound, SoundChannel::effectSource3, &SoundManager::proc, PitchRule::RANDOM},
    {"PlayCoinSound", &SoundManager::PlayCoinSound, SoundChannel::effectSource, &SoundManager::goldEarned, PitchRule::COIN},
    {"PlayCardUpgrade", &SoundManager::PlayCardUpgrade, SoundChannel::effectSource, &SoundManager::cardUpgrade, PitchRule::UNCHANGED},
    {"PlayPackOpen", &SoundManager::PlayPackOpen, SoundChannel::effectSource, &SoundManager::packOpenSound, PitchRule::UNCHANGED},
    {"PlayQuestReward", &SoundManager::PlayQuestReward, SoundChannel::effectSource, &SoundManager::questReward, PitchRule::UNCHANGED},
    {"PlayCardRewardSound", &SoundManager::PlayCardRewardSound, SoundChannel::effectSource, &SoundManager::achievementCardReward, PitchRule::UNCHANGED},
};

}  // namespace

TEST_F(SoundManagerTest, EachCuePlaysItsClipOnItsChannelWithItsPitch) {
    for (const CueCase& cue : kCues) {
        SCOPED_TRACE(cue.name);
        mixer->calls.clear();
        eng::Random::InitState(42);
        // A fresh manager for each row, so a pitch left on a channel by one cue can't reach the
        // next. Built directly rather than through Make, it starts no ambience that would add to
        // the plays.
        SoundManager sm(mixer);
        // An "unchanged" cue keeps the channel's pitch: on effectSource the coin cue leaves 0.8
        // behind; the other channels keep their starting 1.
        float expected = 1.0f;
        if (cue.pitch == PitchRule::UNCHANGED && cue.channel == SoundChannel::effectSource) {
            sm.PlayCoinSound();
            // Drops the coin's own play, so that the count below sees only the cue under test.
            mixer->calls.clear();
            expected = 0.8f;
        }
        // Drawn after all the setup, directly before the cue, or the two would read different
        // numbers.
        if (cue.pitch == PitchRule::RANDOM) expected = NextRandomPitch();
        if (cue.pitch == PitchRule::COIN) expected = 0.8f;
        (sm.*cue.play)();
        const auto plays = mixer->Plays();
        ASSERT_EQ(plays.size(), 1u);
        EXPECT_EQ(plays[0].channel, cue.channel);
        EXPECT_EQ(plays[0].play.clip, sm.*cue.clip);
        EXPECT_FLOAT_EQ(plays[0].play.pitch, expected);
        EXPECT_FALSE(plays[0].play.loop);
        EXPECT_FLOAT_EQ(plays[0].play.volume, 1.0f);
        EXPECT_EQ(sm.Channel(cue.channel).clip, sm.*cue.clip);
    }
}

TEST_F(SoundManagerTest, RandomPitchesStayWithinTheRangeAndVary) {
    SoundManager sm(mixer);
    // Both start outside the range, on the far side, so the first pitch replaces them.
    float lo = 2.0f, hi = 0.0f;
    for (int i = 0; i < 200; ++i) {
        sm.PlayProcSound();
        const float p = sm.Channel(SoundChannel::effectSource3).pitch;
        lo = std::min(lo, p);
        hi = std::max(hi, p);
    }
    EXPECT_GE(lo, 0.8f);
    EXPECT_LE(hi, 1.2f);
    // Shows that the pitch really varies. The generator isn't seeded here, but with even draws an
    // eighth of them fall below 0.85, so 200 in a row missing it is about 2.5 in a million
    // million.
    EXPECT_LT(lo, 0.85f);
    EXPECT_GT(hi, 1.15f);
}

TEST_F(SoundManagerTest, ArmorDamagePlaysTwoLayersEachWithItsOwnPitch) {
    SoundManager sm(mixer);
    eng::Random::InitState(7);
    const float first = eng::Random::Range(0.8f, 1.2f);
    const float second = eng::Random::Range(0.8f, 1.2f);
    // The same seed again, so the manager draws the two numbers just read, in the same order: the
    // damage layer takes the first, the armour layer the second.
    eng::Random::InitState(7);
    sm.PlayArmorDamageSound();
    const auto plays = mixer->Plays();
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(plays[0].channel, SoundChannel::effectSource);
    EXPECT_EQ(plays[0].play.clip, sm.damage);
    EXPECT_FLOAT_EQ(plays[0].play.pitch, first);
    EXPECT_EQ(plays[1].channel, SoundChannel::effectSource2);
    EXPECT_EQ(plays[1].play.clip, sm.armorGain);
    EXPECT_FLOAT_EQ(plays[1].play.pitch, second);
    EXPECT_FALSE(plays[1].play.loop);
}

TEST_F(SoundManagerTest, WithTheSoundSwitchOffNoCueTouchesAChannel) {
    SoundManager& sm = Make(/*soundOn=*/true, /*musicOn=*/false);
    sm.PlayCoinSound();  // effectSource now holds goldEarned at 0.8
    // Flipped after creation, to show that the switch is asked at each cue and not remembered.
    sound = false;
    mixer->calls.clear();
    const eng::Random::State before = eng::Random::state();
    for (const CueCase& cue : kCues) (sm.*cue.play)();
    sm.PlayArmorDamageSound();
    EXPECT_TRUE(mixer->calls.empty());
    // The coin's clip and pitch differ from an unused channel's empty clip and pitch of 1, so a
    // cue that changed the channel's record without calling the mixer would still be caught here.
    EXPECT_EQ(sm.Channel(SoundChannel::effectSource).clip, sm.goldEarned);
    EXPECT_FLOAT_EQ(sm.Channel(SoundChannel::effectSource).pitch, 0.8f);
    EXPECT_TRUE(sm.Channel(SoundChannel::effectSource2).clip.empty());
    EXPECT_EQ(eng::Random::state(), before) << "a silent cue draws no pitch";
}

TEST_F(SoundManagerTest, CreatedWithMusicOnTheAmbienceFadesUpToItsLevelAndStays) {
    SoundManager& sm = Make();
    EXPECT_EQ(SoundManager::instance, &sm);
    const auto plays = mixer->Plays();
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].channel, SoundChannel::ambienceSource);
    EXPECT_EQ(plays[0].play.clip, sm.ambienceClip);
    EXPECT_TRUE(plays[0].play.loop);
    EXPECT_FLOAT_EQ(plays[0].play.volume, 0.0f);

    Step(30);  // half a second: 30 steps of 0.125/60
    EXPECT_NEAR(Volume(SoundChannel::ambienceSource), 0.125f * 30 / 60, 1e-4);
    engine->clock.timeScale = 0.0f;  // a paused game still fades its sound
    Step(40);
    const float settled = Volume(SoundChannel::ambienceSource);
    // The fade adds whole steps until the level is reached, so it may end above it, but by less
    // than one step: 0.125 / 60, about 0.002. The 70 steps so far would add up to about 0.146 if
    // it never stopped.
    EXPECT_GE(settled, SoundManager::kAmbienceVolume);
    EXPECT_LT(settled, SoundManager::kAmbienceVolume + 0.125f / 60 + 1e-6f);
    Step(30);
    EXPECT_FLOAT_EQ(Volume(SoundChannel::ambienceSource), settled) << "no adjusting once it is reached";
}

TEST_F(SoundManagerTest, CreatedWithMusicOffNoAmbiencePlays) {
    Make(true, /*musicOn=*/false);
    Step(10);
    // Checks the whole log, not just the plays: not even a volume change or a stop may reach the
    // mixer.
    EXPECT_TRUE(mixer->calls.empty());
}

TEST_F(SoundManagerTest, MusicOffFadesTheAmbienceToSilenceAndStopsIt_OnAgainRestartsIt) {
    SoundManager& sm = Make();
    Step(70);
    ASSERT_GE(Volume(SoundChannel::ambienceSource), 0.12f);

    sm.FadeOutAmbienceMusic();
    Step(30);
    // Halfway down the clip must still be running, since the channel may be stopped only once it
    // is silent.
    EXPECT_GT(Volume(SoundChannel::ambienceSource), 0.0f);
    EXPECT_TRUE(mixer->playing[RecordingMixer::Index(SoundChannel::ambienceSource)]);
    Step(40);
    EXPECT_FLOAT_EQ(Volume(SoundChannel::ambienceSource), 0.0f);
    EXPECT_FALSE(mixer->playing[RecordingMixer::Index(SoundChannel::ambienceSource)]);
    // The stop has to be the last call, so no volume change may follow it.
    EXPECT_EQ(mixer->calls.back().kind, RecordingMixer::Call::STOP);

    mixer->calls.clear();
    sm.FadeInAmbienceMusic();
    // The channel was stopped, so raising its volume wouldn't be enough: the clip has to be played
    // again.
    ASSERT_EQ(mixer->Plays().size(), 1u);
    EXPECT_EQ(mixer->Plays()[0].channel, SoundChannel::ambienceSource);
    Step(70);
    EXPECT_GE(Volume(SoundChannel::ambienceSource), 0.12f);
    EXPECT_LT(Volume(SoundChannel::ambienceSource), 0.13f);
}

TEST_F(SoundManagerTest, QuickOffThenOnDoesNotLeaveTwoAmbienceFadesFighting) {
    SoundManager& sm = Make();
    Step(70);
    sm.FadeOutAmbienceMusic();
    Step(10);
    sm.FadeInAmbienceMusic();
    // Long enough for either fade to finish. Were the fade out still running, it would pull
    // against the fade in, so both the level and the absence of both routines are checked.
    Step(120);
    EXPECT_GE(Volume(SoundChannel::ambienceSource), 0.12f);
    EXPECT_FALSE(engine->routines.AnyNamed(sm.GetEntity().Id(), "FadeOutAmbienceMusic"));
    EXPECT_FALSE(engine->routines.AnyNamed(sm.GetEntity().Id(), "FadeInAmbienceMusic"));
}

TEST_F(SoundManagerTest, FightMusicStartsFromSilenceAndFadesInToItsMaximum) {
    SoundManager& sm = Make(true, true);
    mixer->calls.clear();
    eng::Random::InitState(3);
    // Uses the same draw as StartFightMusic is expected to make, so after seeding again its clip
    // is known in advance.
    const int pick = eng::Random::Range(0, 2);
    eng::Random::InitState(3);
    sm.StartFightMusic();  // nothing to fade out: the clip starts at once
    auto plays = mixer->Plays();
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].channel, SoundChannel::musicSource);
    EXPECT_EQ(plays[0].play.clip, sm.fightClips[static_cast<size_t>(pick)]);
    // Fight clips don't loop; the manager goes on to the next one when a clip ends, as a later
    // test shows.
    EXPECT_FALSE(plays[0].play.loop);
    EXPECT_FLOAT_EQ(plays[0].play.startSeconds, 0.0f);
    EXPECT_EQ(sm.currentFightClipIndex, pick);

    // 2 per second towards 0.4: 0.4 / (2/60) = 12 frames, landing exactly on the target.
    Step(6);
    EXPECT_NEAR(Volume(SoundChannel::musicSource), 6 * 2.0f / 60, 1e-5);
    Step(6);
    EXPECT_FLOAT_EQ(Volume(SoundChannel::musicSource), sm.fightMusicMaxVolume);
    // Further steps must not carry the volume past its target.
    Step(5);
    EXPECT_FLOAT_EQ(Volume(SoundChannel::musicSource), 0.4f);
}

TEST_F(SoundManagerTest, SwitchingToMenuMusicFadesOutThenResumesTheMenuClipLooping) {
    SoundManager& sm = Make(true, true);
    sm.StartFightMusic();
    Step(20);
    mixer->calls.clear();
    // The place to resume the menu clip from. It must come back as startSeconds once the fight
    // clip has faded out.
    sm.musicTime = 3.5f;
    sm.StartMenuMusic();  // takes its first step at once
    // Read after the call, which has already taken a first step, so the difference below covers
    // exactly one frame.
    const float started = Volume(SoundChannel::musicSource);
    Step(1);
    EXPECT_NEAR(started - Volume(SoundChannel::musicSource), 1.0f / 60, 1e-5) << "fades out at 1 per second";
    // The new clip waits for the fade out: from 0.4 at 1 per second that takes 24 frames, and
    // nothing may play before then.
    EXPECT_TRUE(mixer->Plays().empty());
    Step(23);  // 0.4 s in all
    const auto plays = mixer->Plays();
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].play.clip, sm.menuClip);
    EXPECT_TRUE(plays[0].play.loop);
    EXPECT_FLOAT_EQ(plays[0].play.startSeconds, 3.5f);
    EXPECT_FLOAT_EQ(plays[0].play.volume, 0.0f);
    Step(13);
    EXPECT_FLOAT_EQ(Volume(SoundChannel::musicSource), sm.menuMusicMaxVolume);
}

TEST_F(SoundManagerTest, FadeInMusicStopsARunningFadeOutAndAimsAtFullVolumeWithoutMusicFlags) {
    SoundManager& sm = Make(true, true);
    sm.FadeInMusic();  // neither flag set: the target is 1
    Step(40);
    EXPECT_FLOAT_EQ(Volume(SoundChannel::musicSource), 1.0f);
    sm.FadeOutMusic();
    // Leaves the fade out partly done, so the next fade in has a running one to stop.
    Step(10);
    sm.FadeInMusic();
    Step(60);
    EXPECT_FLOAT_EQ(Volume(SoundChannel::musicSource), 1.0f) << "the fade out was stopped";
    EXPECT_FALSE(engine->routines.AnyNamed(sm.GetEntity().Id(), "FadeOutMusic"));
}

TEST_F(SoundManagerTest, StopMusicFadesOutAndStopsTheChannel) {
    SoundManager& sm = Make(true, true);
    sm.StartMenuMusic();
    Step(30);
    sm.StopMusic();
    Step(30);
    EXPECT_FLOAT_EQ(Volume(SoundChannel::musicSource), 0.0f);
    // Only Stop clears this flag here, so together with the zero volume it shows that the music
    // was both faded and stopped.
    EXPECT_FALSE(mixer->playing[RecordingMixer::Index(SoundChannel::musicSource)]);
}

TEST_F(SoundManagerTest, WithMusicOffNoMusicStarts) {
    SoundManager& sm = Make(true, /*musicOn=*/false);
    sm.StartFightMusic();
    sm.StartMenuMusic();
    Step(30);
    EXPECT_TRUE(mixer->Plays().empty());
}

TEST_F(SoundManagerTest, AnEndedFightClipIsFollowedByTheNextOne) {
    SoundManager& sm = Make(true, false);
    // Switched on only after creation, which keeps the ambience from starting, and before
    // StartFightMusic, which plays nothing with music off.
    music = true;
    sm.StartFightMusic();
    // More than the 12 frames the fade in needs, so the volume is already at 0.4 when the clip
    // ends.
    Step(20);
    const int first = sm.currentFightClipIndex;
    mixer->calls.clear();
    mixer->playing[RecordingMixer::Index(SoundChannel::musicSource)] = false;  // the clip ran out
    Step(1);
    const auto plays = mixer->Plays();
    ASSERT_EQ(plays.size(), 1u);
    // The index wraps around: after clip 1 comes (1 + 1) % 2 = 0.
    EXPECT_EQ(sm.currentFightClipIndex, (first + 1) % 2);
    EXPECT_EQ(plays[0].play.clip, sm.fightClips[static_cast<size_t>(sm.currentFightClipIndex)]);
    // The next clip starts at full fight volume, with no second fade in.
    EXPECT_FLOAT_EQ(plays[0].play.volume, 0.4f);
}

TEST_F(SoundManagerTest, InstanceIsClearedWhenTheManagerGoes) {
    SoundManager& sm = Make(true, false);
    ASSERT_EQ(SoundManager::instance, &sm);
    world().Destroy(sm.GetEntity());
    // The pointer is checked after a frame has run. From here on only the static instance is read,
    // because sm belonged to the destroyed entity.
    Step(1);
    EXPECT_EQ(SoundManager::instance, nullptr);
}
