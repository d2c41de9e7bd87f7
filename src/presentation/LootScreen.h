#pragma once
// The reward overlay as the player sees it: a dimmed veil over the screen below, the panel of
// entries still to collect, the card choice with its three card slots (a full card face each,
// with its keyword panels), the skip and refresh buttons, and the boss-relic choice. It reads
// LootManager's state and rebuilds whenever that state's revision changes; every touch goes
// back to LootManager, which decides.
//
// Objects are entities of "LootScene" named for tests and the bot: "Loot:Entry<id>",
// "Loot:Card<slot>", "Loot:Skip", "Loot:Refresh", "Loot:Relic<slot>". A card slot's face
// objects carry the names of their parts ("rarityBorder", "attackBg", "abilityBg", "passiveBg",
// "curseBg", "cardNameText", "manaText", "descriptionText", "typeText", "levelText",
// "tier1".."tier4", "keywordTitle<i>").
#include "engine/Entity.h"

#include <vector>

class Card;
class LootManager;
namespace eng { class Engine; class ScreenObject; }

class LootScreen : public eng::Component {
public:
    // The overlay of the scene: the rules' LootManager with this screen on one entity.
    static LootManager& Build(eng::Engine& engine, const std::string& sceneName);

    void Update() override;  // rebuilds after a change

    // A card slot's face, from the card (also used by tests without a window).
    static void BuildCardFace(eng::ScreenObject& slot, const Card& card);

private:
    void Rebuild(LootManager& loot);
    eng::Entity& Make(const std::string& name, eng::ScreenObject* parent = nullptr);
    std::vector<eng::EntityRef> made_;
    int shownRevision_ = -1;
};
