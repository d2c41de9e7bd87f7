/*
 * Turns the card and class assets of a store into Card and ClassProperties records, parsing them
 * through CardJson and leaving out what cannot be read. The parsing runs inside the callbacks
 * given to store.Cached, and the public loaders return either the shared read-only result or a
 * copy of it. SharedLibrary joins two folders into one list and then overwrites titles and
 * descriptions from the language table, so its cards differ from those of the folder lists.
 */
#include "content/CardCatalog.h"

#include "content/CardJson.h"
#include "content/LanguageManager.h"
#include "engine/AssetStore.h"
#include "engine/Log.h"

namespace {

std::vector<Card> ParseFolder(const eng::AssetStore& store, const std::string& folder) {
    std::vector<Card> cards;
    for (const std::string& name : store.List(folder)) {  // List answers in sorted order
        const auto json = store.LoadJson(folder, name);    // logs a missing or malformed asset
        if (!json) continue;
        if (auto card = CardFromJson(*json, folder + "/" + name)) cards.push_back(std::move(*card));
    }
    return cards;
}

std::optional<ClassProperties> ParseClassProperties(const eng::AssetStore& store, Card::Class playerClass) {
    const std::string name(Card::ClassName(playerClass));
    const std::string assetName = "ClassProperties/" + name;
    const auto json = store.LoadJson("ClassProperties", name);
    if (!json) return std::nullopt;
    auto properties = ClassPropertiesFromJson(*json, assetName);
    // The asset's name and its playerClass field have to agree: an asset SLIME (0) whose field
    // says 1 is refused rather than used for the wrong class.
    if (properties && properties->playerClass != playerClass) {
        eng::LogError("Asset {}: field 'playerClass' is {}, expected {}; definition skipped", assetName,
                      static_cast<int>(properties->playerClass), static_cast<int>(playerClass));
        return std::nullopt;
    }
    return properties;
}

}  // namespace

std::shared_ptr<const std::vector<Card>> CardCatalog::SharedFolder(const eng::AssetStore& store,
                                                                    const std::string& folder) {
    return store.Cached<std::vector<Card>>("cards", folder, [&] { return ParseFolder(store, folder); });
}

std::shared_ptr<const CardCatalog::Library> CardCatalog::SharedLibrary(const eng::AssetStore& store,
                                                                      const LanguageManager& texts) {
    return store.Cached<Library>("card library", texts.LoadedTable(), [&] {
        Library library;
        // A copy, because the loop below writes texts into these cards and the shared folder list
        // must keep its own.
        library.cards = LoadFolder(store, "Cards/Classes");
        for (const Card& c : *SharedFolder(store, "Cards")) library.cards.push_back(c);
        const LanguageManager::Table& table = texts.AllStrings();
        // Looked up in the table itself: a missing key is logged by each game, not once here.
        const auto textOf = [&](const std::string& key) {
            const auto it = table.find(key);
            if (it != table.end()) return it->second;
            // The key itself stands in for a missing text, so the card still shows something
            // traceable.
            library.missingKeys.push_back(key);
            return key;
        };
        for (Card& c : library.cards) {
            const LanguageManager::DefinitionKeys keys = LanguageManager::CardKeys(c.name);
            c.title = textOf(keys.name);
            c.description = textOf(keys.description);
        }
        return library;
    });
}

std::vector<Card> CardCatalog::LoadFolder(const eng::AssetStore& store, const std::string& folder) {
    return *SharedFolder(store, folder);
}

std::optional<ClassProperties> CardCatalog::LoadClassProperties(const eng::AssetStore& store, Card::Class playerClass) {
    // The cached value is the optional itself, so a failed read is kept as nullopt too. The
    // dereference copies that optional out, not the properties inside it.
    return *store.Cached<std::optional<ClassProperties>>("class properties", Card::ClassName(playerClass),
                                                         [&] { return ParseClassProperties(store, playerClass); });
}
