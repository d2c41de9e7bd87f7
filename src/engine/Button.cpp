#include "engine/Button.h"

#include "engine/Engine.h"

namespace eng {

namespace {
bool UnderPointer(Entity& e) {
    Engine& engine = e.GetWorld().GetEngine();
    ScreenObject* so = e.ScreenIfAny();
    if (!so) return false;
    const Vec2 p = engine.input.PointerPosition();
    ScreenObject* hit = engine.screens.HitTest(p.x, p.y);
    return hit && (hit == so || hit->IsDescendantOf(*so));
}
}  // namespace

void Button::Update() {
    // Only a press or a release does anything: the frames without one pass it by.
    RestUntilInput();
    Input& input = GetEntity().GetWorld().GetEngine().input;
    if (input.PointerPressedThisFrame()) pressedOnMe_ = interactable && UnderPointer(GetEntity());
    if (input.PointerReleasedThisFrame()) {
        const bool click = pressedOnMe_ && interactable && UnderPointer(GetEntity());
        pressedOnMe_ = false;
        if (click && onClick) onClick();
    }
}

}  // namespace eng
