// The stored "ownedCardsData" document, through SaveLoadManager::LoadOwnedCardsData, with two
// class cards to merge in and a small card list for the first start.
#include "StoreDocument.h"

#include <algorithm>

namespace {

Card Named(const char* name, bool unlocked) {
    Card card;
    card.name = name;
    card.isUnlocked = unlocked;
    return card;
}

const std::vector<Card>& ClassCards() {
    static const std::vector<Card> cards = {Named("Slime King", true), Named("Prey Upon", false)};
    return cards;
}

const std::vector<Card>& Definitions() {
    // As in the game, every definition: the class cards too.
    static const std::vector<Card> cards = {Named("Strike", true), Named("Guard", true), Named("Slime King", true),
                                            Named("Prey Upon", false)};
    return cards;
}

bool HasCard(const std::vector<CardData>& list, const std::string& name) {
    return std::any_of(list.begin(), list.end(), [&](const CardData& c) { return c.cardName == name; });
}

struct OwnedCards {
    using Record = CardsData;
    using Live = std::vector<CardData>;
    static constexpr const char* kKey = SaveLoadManager::kOwnedCardsKey;
    static Live Load(SaveLoadManager& m) { return m.LoadOwnedCardsData(ClassCards(), &Definitions()); }
    // The stored list in its order, then the class cards it lacked.
    static bool Holds(const Live& live, const Record& read) {
        const auto& stored = read.cardDataList;
        if (live.size() < stored.size() || !std::equal(stored.begin(), stored.end(), live.begin())) return false;
        for (const Card& card : ClassCards())
            if (!HasCard(live, card.name)) return false;
        return live.size() - stored.size() <= ClassCards().size();
    }
    // A fresh list: one record per definition.
    static bool KeepsText(const Record&) { return true; }
    static bool IsFresh(const Live& live) {
        if (live.size() != Definitions().size()) return false;
        for (size_t i = 0; i < live.size(); ++i)
            if (live[i].cardName != Definitions()[i].name || live[i].level != 1 || live[i].copyCount != 0) return false;
        return true;
    }
    static bool Save(SaveLoadManager& m, const Live& live) { return m.SaveOwnedCardsData(live, true); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzz::FuzzStoredDocument<OwnedCards>(fuzz::Text(data, size));
}
