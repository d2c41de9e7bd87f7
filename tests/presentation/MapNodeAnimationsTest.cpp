// The map nodes swing back and forth while the map is shown (in the window only).
#include "core/RunData.h"
#include "core/SaveData.h"
#include "presentation/MapNodeAnimations.h"
#include "run/MapButton.h"
#include "run/MapManager.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

using MapNodeAnimationsTest = testsupport::EngineTest;

TEST_F(MapNodeAnimationsTest, IconsPulseAndGlowsFadeBackAndForthWhileTheMapIsShown) {
    GameData run;
    run.mapStateData.currentStep = 3;
    RunData::SetCurrent(&run);
    MapNodeAnimations::Install(*engine);
    MapManager& map = CreateMapManager("MapScene");
    eng::ScreenObject* icon = map.mapButtons[0]->icon.Get(engine->screens);
    eng::ScreenObject* glow = map.mapButtons[0]->glow.Get(engine->screens);
    ASSERT_NE(icon, nullptr);
    ASSERT_NE(glow, nullptr);

    Step(31);  // half a second: at the far end of the first swing
    EXPECT_NEAR(icon->scale.x, 0.8f, 0.01f);
    EXPECT_NEAR(glow->color.a, 0.0f, 0.01f);
    Step(30);  // and back
    EXPECT_NEAR(icon->scale.x, 1.0f, 0.01f);
    EXPECT_NEAR(glow->color.a, 1.0f, 0.01f);
    Step(30);  // and on, for as long as the map is shown
    EXPECT_NEAR(icon->scale.x, 0.8f, 0.01f);
    RunData::SetCurrent(nullptr);
}
