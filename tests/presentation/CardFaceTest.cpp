// Hand card faces on the fight screen: every number is the card's own rule read as the face is
// drawn, so a face follows the fight even when nothing is posted about the change.
#include "fight/CardObject.h"
#include "fight/CharacterBuffDebuff.h"
#include "fight/PlayerManager.h"
#include "presentation/CardFace.h"
#include "presentation/FightScreen.h"
#include "support/Fight.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using testsupport::Fight;

eng::ScreenObject& FaceOf(const CardObject& card) { return *FightScreen::instance->Cards().ObjectOf(card, eng::E().screens); }
std::string FaceText(const CardObject& card) { return FaceOf(card).FindChild("Description")->text; }

}  // namespace

TEST(CardFaceTest, AFaceShowsTheLiveNumberAfterAStatusEndsWithoutAPost) {
    // The player's statuses end without a post (a status removed from the player, or all of
    // them at the end of a fight); a face drawn from an old number kept "Deal 4" after WEAK.
    struct Case {
        const char* how;
        void (*end)(PlayerManager&);
    };
    const Case cases[] = {
        {"removed", [](PlayerManager& p) { p.RemoveBuffDebuff(p.GetBuffDebuffFromType(BuffDebuffType::WEAK)); }},
        {"all removed", [](PlayerManager& p) { p.RemoveAllBuffDebuff(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        Fight f = Fight::with({"Strike", "Strike", "Strike", "Strike"}, {"BlueGeonid"});
        FightScreen::Install(f.E());
        ASSERT_TRUE(f.Begin());
        CardObject& strike = *f.board->hand.front();
        f.G().RunFrames(2);
        EXPECT_EQ(FaceText(strike), "Deal <color=#ffffff>6</color> damage.");

        f.player->ApplyBuffDebuff(BuffDebuffType::WEAK, 2);
        f.G().RunFrames(1);
        EXPECT_EQ(FaceText(strike), "Deal <color=#FF0000>4</color> damage.");
        c.end(*f.player);
        f.G().RunFrames(1);
        EXPECT_EQ(FaceText(strike), "Deal <color=#ffffff>6</color> damage.");
    }
}

TEST(CardFaceTest, NumbersAreColouredAgainstThePrintedOnesAndTheCostGemShowsWhatIsPaid) {
    Fight f = Fight::with({"Strike", "Strike", "Strike", "Strike"}, {"BlueGeonid"});
    FightScreen::Install(f.E());
    ASSERT_TRUE(f.Begin());
    CardObject& strike = *f.board->hand.front();
    struct Case {
        int power;
        const char* shown;
    };
    for (const Case& c : {Case{2, "<color=#25FF00>8</color>"}, Case{0, "<color=#ffffff>6</color>"},
                          Case{-9, "<color=#FF0000>0</color>"}}) {
        f.player->power->X = c.power;  // read as the face is drawn, with or without a post
        f.G().RunFrames(1);
        EXPECT_NE(FaceText(strike).find(c.shown), std::string::npos) << c.power << ": " << FaceText(strike);
    }

    eng::ScreenObject& gem = *FaceOf(strike).FindChild("Cost");
    EXPECT_EQ(gem.text, strike.copyOfCard.manaCost);
    strike.SetManaCost("0");
    f.G().RunFrames(1);
    EXPECT_EQ(gem.text, "0");
    EXPECT_EQ(gem.textColor, (eng::Color{0.0f, 0.3019608f, 1.0f, 1.0f})) << "cheaper than printed";
}
