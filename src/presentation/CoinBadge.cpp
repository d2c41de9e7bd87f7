/*
 * Dresses a screen object as a coin pill and runs a component that keeps such a pill's text equal
 * to the player's coin count. Create styles the badge before adding the component, and Update then
 * rewrites the text only when the count changes.
 */
#include "presentation/CoinBadge.h"

#include "engine/Engine.h"
#include "engine/ScreenObject.h"
#include "fight/PlayerManager.h"
#include "presentation/Palette.h"

namespace {
using palette::kGold;
constexpr eng::Vec2 kTopLeft{120.0f, 55.0f};
}  // namespace

void StyleCoinBadge(eng::ScreenObject& badge) {
    badge.size = {170.0f, 56.0f};
    badge.shape = eng::Shape::RoundedRect;
    badge.cornerRadius = 28.0f;
    badge.color = {0.12f, 0.1f, 0.08f, 1.0f};
    badge.outlineWidth = 3.0f;
    badge.outlineColor = kGold;
    badge.fontSize = 32.0f;
    badge.textColor = kGold;
    // A second call restyles the pill but stops here, so it gets no second coin.
    if (badge.FindChild("Coin")) return;
    eng::ScreenObject& coin = eng::E().screens.Create("Coin", &badge);
    coin.position = {-58.0f, 0.0f};
    coin.size = {36.0f, 36.0f};
    coin.shape = eng::Shape::Circle;
    coin.color = kGold;
    coin.outlineWidth = 4.0f;
    coin.outlineColor = {0.7f, 0.5f, 0.15f, 1.0f};
}

CoinBadge& CoinBadge::Create(const std::string& sceneName) {
    eng::Entity& entity = eng::E().world.Create("CoinBadge", sceneName);
    eng::ScreenObject& badge = entity.Screen();
    badge.position = kTopLeft;
    StyleCoinBadge(badge);
    CoinBadge& shown = entity.Add<CoinBadge>();
    // Writes the count now, so the badge has its text before the next update.
    shown.Update();
    return shown;
}

void CoinBadge::Update() {
    const PlayerManager* player = PlayerManager::instance;
    const int coins = player ? player->GetCoinAmount() : 0;
    eng::ScreenObject& badge = GetEntity().Screen();
    if (shown_.Changed(badge, {coins})) badge.text = std::to_string(coins);
}
