#pragma once
// The run's coin count as the head-up display shows it: a dark pill with a gold rim and a gold
// coin, at the top left of the canvas. The fight screen dresses the player's own coin text this
// way; screens drawn over the player's scene (the map) show a badge of their own that follows
// the player's coins.
#include "engine/Entity.h"
#include "engine/ShownNumbers.h"

#include <string>

namespace eng { class ScreenObject; }

// Dresses `badge` as the coin pill (its size, colours, font and the coin inside it); its
// position stays the caller's.
void StyleCoinBadge(eng::ScreenObject& badge);

// A coin badge on a screen of its own scene, at the top left, showing the player's coins.
class CoinBadge : public eng::Component {
public:
    static CoinBadge& Create(const std::string& sceneName);
    void Update() override;  // the text follows the coins (formatted only when they change)

private:
    eng::ShownNumbers<1> shown_;
};
