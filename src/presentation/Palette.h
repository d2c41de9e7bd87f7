#pragma once
// The colours the screens share: the gold of coins and rims, the parchment of texts on dark
// panels. A screen's own colours stay in its file.
#include "engine/ScreenObject.h"

namespace palette {

constexpr eng::Color kGold{0.96f, 0.8f, 0.42f, 1.0f};
constexpr eng::Color kParchment{0.95f, 0.91f, 0.82f, 1.0f};

}  // namespace palette
