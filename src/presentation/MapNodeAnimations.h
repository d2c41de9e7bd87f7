#pragma once
// The map nodes' endless back-and-forth while the map is shown: each node's icon scales to 0.8
// and back over 0.5 s, and its glow fades to clear and back over 0.5 s. Only the window
// installs it, so a headless run (the bot, the tests) animates nothing and keeps skipping idle
// frames; it watches for the map screen instead of being built by it.
#include "engine/Entity.h"

namespace eng { class Engine; }
class MapManager;

class MapNodeAnimations : public eng::Component {
public:
    static void Install(eng::Engine& engine);
    void Update() override;  // starts the animations once for each map screen shown

private:
    const MapManager* animated_ = nullptr;
};
