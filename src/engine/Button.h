#pragma once
// A tappable screen object: a press that starts and ends on the entity's screen object (the
// topmost touchable object under the pointer) calls onClick. No game rules here.
#include "engine/Entity.h"

#include <functional>

namespace eng {

class Button : public Component {
public:
    explicit Button(std::function<void()> onClick = {}) : onClick(std::move(onClick)) {}
    std::function<void()> onClick;
    bool interactable = true;
    void Update() override;
private:
    bool pressedOnMe_ = false;
};

}  // namespace eng
