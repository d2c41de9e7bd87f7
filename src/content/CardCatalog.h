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
class LanguageManager;

class CardCatalog {
public:
    // Every card asset directly in the folder ("Cards", "Cards/Classes"), in asset-name order.
    static std::vector<Card> LoadFolder(const eng::AssetStore& store, const std::string& folder);
    // The same cards, read-only and shared (no copy).
    static std::shared_ptr<const std::vector<Card>> SharedFolder(const eng::AssetStore& store,
                                                                 const std::string& folder);

    // The whole card library as every game starts it: "Cards/Classes" then "Cards", each card's
    // title and description written from the language table. Made once per store cache and
    // table, read-only; a game copies it and changes only its copy. Only for a table that
    // TableIsShared() and was read from this store (anything else: write the texts per game).
    struct Library {
        std::vector<Card> cards;
        // The text keys the table lacks, in the order they were asked for: a game logs them as
        // its own language table would have while writing the texts.
        std::vector<std::string> missingKeys;
    };
    static std::shared_ptr<const Library> SharedLibrary(const eng::AssetStore& store, const LanguageManager& texts);

    // "ClassProperties/SLIME" or "ClassProperties/KOBOLD"; startingCards is left to the caller.
    static std::optional<ClassProperties> LoadClassProperties(const eng::AssetStore& store, Card::Class playerClass);
};
