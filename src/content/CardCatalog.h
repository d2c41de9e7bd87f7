#pragma once
// Loads card definitions and class properties from the asset store. Loading is tolerant: a
// definition that cannot be read is logged with its asset name and left out, the rest load.
// What is parsed is kept in the store's content cache: games that share it read each file once,
// and each gets copies of its own to change.
#include "content/Card.h"
#include "content/ClassProperties.h"

#include <memory>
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
    // The same cards, read-only and shared (no copy).
    static std::shared_ptr<const std::vector<Card>> SharedFolder(const eng::AssetStore& store,
                                                                 const std::string& folder);

    // "ClassProperties/SLIME" or "ClassProperties/KOBOLD"; startingCards is left to the caller.
    static std::optional<ClassProperties> LoadClassProperties(const eng::AssetStore& store, Card::Class playerClass);
};
