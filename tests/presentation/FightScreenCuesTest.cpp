// The fight screen shows and plays what the fight posts for it: from a game action through
// the bus to the sound, the burst, the flash and the shake, with no other way in.
#include "fight/BoardManager.h"
#include "fight/CharacterBuffDebuff.h"
#include "fight/Enemy.h"
#include "fight/GameManager.h"
#include "fight/PlayerManager.h"
#include "presentation/AudioMixer.h"
#include "presentation/FightScreen.h"
#include "presentation/SoundManager.h"
#include "support/Fight.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using testsupport::Fight;
using T = BuffDebuffType;

// Keeps the clips it is asked to play.
class ClipLog final : public IAudioMixer {
public:
    // Only the clip's name is kept, in call order, so the cases below compare both which clips
    // were played and their sequence. The channel is ignored.
    void Play(SoundChannel, const ClipPlay& play) override { clips.push_back(play.clip); }
    void Stop(SoundChannel) override {}
    void SetVolume(SoundChannel, float) override {}
    bool IsPlaying(SoundChannel) const override { return false; }
    std::vector<std::string> clips;
};

// Counts by name over the whole screen tree. Callers take the difference of two counts, so objects
// left from earlier effects do not matter.
int Count(eng::Engine& engine, const std::string& objectName) {
    int n = 0;
    engine.screens.ForEachDrawOrder([&](eng::ScreenObject& o) { n += o.name == objectName ? 1 : 0; });
    return n;
}

// One action and what it must cause: clips is the full ordered list of sounds, bursts and flashes
// are how many objects the action adds, and shakes tells whether the screen's root has moved one
// frame later.
struct ScreenCase {
    const char* name;
    std::function<void(PlayerManager& player, Enemy& enemy)> act;
    std::vector<std::string> clips;
    int bursts;
    int flashes;
    bool shakes;
};

TEST(FightScreenCuesTest, TheScreenPlaysAndShowsWhatTheFightPosts) {
    Fight f = Fight::with({"Strike", "Strike", "Strike", "Strike"}, {"BlueGeonid"});
    const auto mixer = std::make_shared<ClipLog>();
    SoundManager::Create(f.E(), mixer, [] { return true; }, [] { return false; });
    FightScreen::Install(f.E());
    ASSERT_TRUE(f.Begin());

    // All cases run in this order on one fight, so state carries over: the THORN status that fires
    // in the seventh case is the one the fourth case applied.
    const ScreenCase cases[] = {
        {"an enemy's direct hit", [](PlayerManager& p, Enemy& e) { p.TakeDamage(5, &e, true, true); }, {"damage"}, 0, 0,
         true},
        {"a hit on armour",
         [](PlayerManager& p, Enemy& e) {
             // The armour is set directly because GainArmour would add a clip and a flash of its
             // own to this case. With 10 armour against 4 damage the hit is absorbed.
             p.currentArmour = 10;
             p.TakeDamage(4, &e, false, true);
         },
         {"damage", "armor_gain"}, 1, 0, false},
        {"a heal", [](PlayerManager& p, Enemy&) { p.Heal(3); }, {"heal"}, 1, 0, false},
        {"a buff on the player", [](PlayerManager& p, Enemy&) { p.ApplyBuffDebuff(T::THORN, 1); }, {"buff"}, 1, 1, false},
        {"a debuff on an enemy", [](PlayerManager&, Enemy& e) { e.ApplyBuffDebuff(T::WEAK, 2); }, {"debuff"}, 1, 1, false},
        {"goop on an enemy", [](PlayerManager&, Enemy& e) { e.ApplyBuffDebuff(T::GOOP, 2); }, {}, 1, 1, false},
        {"a status that fires", [](PlayerManager& p, Enemy&) { p.GetBuffDebuffFromType(T::THORN)->Proc(); }, {"proc"}, 0,
         1, false},
        {"armour gained", [](PlayerManager& p, Enemy&) { p.GainArmour(5); }, {"armor_gain"}, 0, 1, false},
        {"the end-turn button", [](PlayerManager&, Enemy&) { GameManager::instance->OnEndTurnButtonPressed(); },
         {"button_click"}, 0, 0, false},
    };
    for (const ScreenCase& c : cases) {
        f.G().RunFor(0.5);  // the last case's shake and effects are over
        // Cleared after the half second has run, so a sound played during the wait is not counted
        // for this case.
        mixer->clips.clear();
        const int bursts = Count(f.E(), "Burst");
        const int flashes = Count(f.E(), "ProcFlash");
        c.act(*f.player, *f.enemies.at(0));
        // No frame has run since the action, so clips, bursts and flashes must come out of the
        // call itself. The shake is read after one frame, as it needs a tick to move the root.
        EXPECT_EQ(mixer->clips, c.clips) << c.name;
        EXPECT_EQ(Count(f.E(), "Burst") - bursts, c.bursts) << c.name;
        EXPECT_EQ(Count(f.E(), "ProcFlash") - flashes, c.flashes) << c.name;
        f.G().RunFrames(1);
        const eng::Vec2 root = f.E().screens.Root().position;
        EXPECT_EQ(root.x != 0.0f || root.y != 0.0f, c.shakes) << c.name;
    }
    // The death popup hides the hand while it is open.
    eng::ScreenObject& hand = FightScreen::instance->Cards().HandArea(*f.board, f.E().screens);
    ASSERT_TRUE(hand.visible);
    // Health plus armour plus 50 is lethal however much armour the earlier cases left: 40 health
    // and 11 armour would make a hit of 101.
    f.player->TakeDamage(f.player->currentHealth + f.player->currentArmour + 50, f.enemies.at(0), true, true);
    ASSERT_TRUE(f.player->deathPopupOpen);
    EXPECT_FALSE(hand.visible);
}

}  // namespace
