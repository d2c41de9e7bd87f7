#pragma once
// Loads card definitions and class properties from the asset store. Loading is tolerant: a
// definition that cannot be read is logged with its asset name and left out, the rest load.
#include "content/Card.h"
#include "content/ClassProperties.h"

#include <optional>
#include <string>
#include <vector>

namespace eng {
class AssetStore;
}

class CardCatalog {
public:
    // Every card asset directly in the folder ("Cards", "Cards/Classes"), in asset-name order.
    static std::vector<Card> LoadFolder(const eng::AssetStore& store, const std::string& folder);

    // "ClassProperties/SLIME" or "ClassProperties/KOBOLD"; startingCards is left to the caller.
    static std::optional<ClassProperties> LoadClassProperties(const eng::AssetStore& store, Card::Class playerClass);
};
