#include "presentation/MapNodeAnimations.h"

#include "engine/Engine.h"
#include "engine/Tween.h"
#include "run/MapButton.h"
#include "run/MapManager.h"

namespace {

constexpr float kHalfSwing = 0.5f;  // seconds each way

// Each way ends by starting the way back; a tween of a destroyed object is dropped with its
// callback, so the swing ends with the map.
void ScaleTo(eng::ScreenObject& icon, float scale) {
    eng::E().tweens.Scale(icon, {scale, scale}, kHalfSwing, eng::Ease::InOutSine,
                          {.onComplete = [&icon, scale] { ScaleTo(icon, scale < 1.0f ? 1.0f : 0.8f); }});
}

void FadeTo(eng::ScreenObject& glow, float alpha) {
    eng::E().tweens.Fade(glow, alpha, kHalfSwing, eng::Ease::InOutSine,
                         {.onComplete = [&glow, alpha] { FadeTo(glow, alpha < 1.0f ? 1.0f : 0.0f); }});
}

}  // namespace

void MapNodeAnimations::Install(eng::Engine& engine) {
    engine.world.Create("MapNodeAnimations").Add<MapNodeAnimations>();
}

void MapNodeAnimations::Update() {
    const MapManager* map = MapManager::instance;
    if (map == animated_) return;
    animated_ = map;
    if (!map) return;
    eng::ScreenTree& tree = eng::E().screens;
    for (const MapButton* button : map->mapButtons) {
        if (!button) continue;
        if (eng::ScreenObject* icon = button->icon.Get(tree)) ScaleTo(*icon, 0.8f);
        if (eng::ScreenObject* glow = button->glow.Get(tree)) FadeTo(*glow, 0.0f);
    }
}
