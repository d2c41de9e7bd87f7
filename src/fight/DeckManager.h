#pragma once
// The card library: the card definitions of both classes (working copies keyed by name), the run
// deck, and the two piles a fight deals from. The functions are static; the cards they work on
// belong to the game session (GameSession::deck), reached through the accessors below.
//
// Holds: `classCards` and the index `cardsDictionary` into it, the run deck `baseLibrary`, the
// draw pile `library` (no order: every draw picks a uniform random card) and the discard pile
// `discardPile` (in order of discarding). The piles hold card records by value; a card's
// identity is its `name`.
// Also the owned-card records (the "ownedCardsData" list, `ownedCards`) and the random card choice of rewards and the shop, biased towards the
// builds the run deck follows (DeckLibrary.cpp).
// Called by: the fight board (dealing, drawing, discarding, the quest of depleted cards), the
// start of a fight (InitializeLibrary), the start-up (Initialize),
// rewards, shop and rest site (the run deck, the card choice).
// Never: draws with a stream of its own choosing other than DrawCard, or Loot once the fight is
// over or outside one.
#include "content/Card.h"
#include "content/CardData.h"

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

// Records in a given order, and by name (a later name replaces an earlier one); records for
// which Dropped holds are left out. Built once, then read; the by-name index holds positions, so
// a copy of a list is a list.
template <class Record, auto NameOf, auto Dropped = nullptr>
struct NamedList {
    std::vector<Record> items;
    std::map<std::string, size_t, std::less<>> byName;

    static NamedList Of(std::vector<Record> records) {
        if constexpr (!std::is_null_pointer_v<decltype(Dropped)>) std::erase_if(records, Dropped);
        NamedList list;
        list.items = std::move(records);
        for (size_t i = 0; i < list.items.size(); ++i) list.byName[list.items[i].*NameOf] = i;
        return list;
    }
    const Record* Find(std::string_view name) const {
        const auto it = byName.find(name);
        return it == byName.end() ? nullptr : &items[it->second];
    }
};

// "injury" is never owned: its record, if a save holds one, is dropped.
inline bool NeverOwned(const CardData& record) { return record.cardName == "injury"; }

// The class card definitions as one game knows them, in load order.
using ClassCardTable = NamedList<Card, &Card::name>;
// The owned-card records of one game ("ownedCardsData" without "injury"), in stored order.
using OwnedCardTable = NamedList<CardData, &CardData::cardName, &NeverOwned>;

// The cards of one game (a member of the game session).
struct DeckPiles {
    // The class cards (every definition of "Cards/Classes" and "Cards") with the owned records
    // applied. Games that start from the same library and the same records share one table
    // read-only (a fresh install's bot games); a game that changes its cards gets a copy of its
    // own first (DeckManager::MutableClassCards), so no change reaches another game.
    std::shared_ptr<const ClassCardTable> classCards;
    std::shared_ptr<ClassCardTable> ownClassCards;  // set once classCards is this game's alone
    // The owned-card records the class cards were levelled from, shared the same way; nothing
    // in a fight changes them.
    std::shared_ptr<const OwnedCardTable> ownedCards;
    std::vector<Card> baseLibrary;  // the run deck
    std::vector<Card> library;      // the draw pile
    std::vector<Card> discardPile;  // the discard pile
};

class DeckManager {
public:
    // The current session's cards; each throws std::logic_error outside a session.
    static DeckPiles& Piles();
    static const std::vector<Card>& ClassCards();
    // The class cards to change: this game's own copy, made on first use.
    static std::vector<Card>& MutableClassCards();
    static std::vector<Card>& BaseLibrary() { return Piles().baseLibrary; }
    static std::vector<Card>& Library() { return Piles().library; }
    static std::vector<Card>& DiscardPile() { return Piles().discardPile; }

    // ---- the library -------------------------------------------------------------------

    // Replaces the class cards with this game's own (a later name replaces an earlier one).
    static void SetClassCards(std::vector<Card> cards);
    // The library's copy of a card by name; nullptr for a name it does not know.
    static const Card* FindCard(std::string_view name);
    static bool Knows(std::string_view name) { return FindCard(name) != nullptr; }

    // Builds the library: the class cards become working copies, the owned-card records
    // (without "injury", a card that is never owned) are kept, and every card takes over its
    // record's level and copies. A record whose card does not exist is logged.
    static void Initialize(std::vector<Card> definitions, std::vector<CardData> ownedCards);
    // The same from a table that Prepare made of the definitions and the records `owned` holds:
    // the game shares both and changes no class card until it asks for MutableClassCards.
    static void Initialize(std::shared_ptr<const ClassCardTable> prepared, std::shared_ptr<const OwnedCardTable> owned);
    // The class cards as Initialize leaves them for these records (what it logs, this logs).
    static ClassCardTable Prepare(std::vector<Card> definitions, const std::vector<CardData>& ownedCards);
    // Re-applies every owned-card record to its card (Card::UpdateValues).
    static void UpdateCardDictionary();
    static const std::vector<CardData>& CardDataList();
    // The owned-card record of a card by name; nullptr when there is none.
    static const CardData* FindCardData(std::string_view name);

    // ---- the run deck ------------------------------------------------------------------
    // Rebuilds the run deck from card names, in order; a name the library does not know is
    // logged and left out.
    static void SetBaseLibrary(const std::vector<std::string>& names);
    // The same from the run data's `baseLibraryCardList` (nothing without a run).
    static void InitializeBaseLibrary();
    // Appends the card to the run deck and keeps the run's bookkeeping: the card's weight in
    // `cardWeightDictionary` (halved per addition, quartered for a PASSIVE card) and the build
    // group counts in `buildCardDataList` (3 at the first card of a build and group, +1 after).
    static void AddCardToBaseLibrary(const Card& card);
    // Removals rebuild the fight piles and leave the bookkeeping as it is.
    static void RemoveCardFromBaseLibrary(const Card& card);  // the first card of that name
    static void RemoveAllCopiesFromBaseLibrary(std::string_view name);
    static void RemoveAllCursesFromBaseLibrary();  // every HANDICAP card

    // ---- the random card choice --------------------------------------------------------
    // The reward pool: the owned records that pass IsOwned, the run class's filter and
    // IsUnique, in record order. Empty without a run.
    static std::vector<const CardData*> GetOwnedCards();
    // `cardCount` different cards of the pool, each name's chance following how often the
    // passes collected it (Loot stream). When the pool cannot supply that many distinct names
    // (even with the fallback of a certain-type choice towards COMMON), the names it can supply
    // are returned, possibly none, and this is logged.
    static std::vector<Card> GetRandomCard(int cardCount, bool isCertainType, Card::Rarity rarity);
    // How many times one pass of GetRandomCard tries a card of the build: the run deck's cards
    // of that build, at least 1 and at most 5.
    static int BuildRepetitions(Card::Build build);
    // One card of the list by weight: the run's card weights, the build bias (with
    // buildWeightsOn) and the rarity chances {COMMON, RARE, EPIC}; or uniform when not
    // weighted. DrawCard stream during a fight, else Loot. nullopt for an empty list.
    static std::optional<Card> GetRandomCardFromList(const std::vector<const CardData*>& records, bool useUpCard,
                                                     bool isWeighted, std::array<int, 3> chances,
                                                     bool buildWeightsOn);
    // One card of the pool that passes IsDeplete, chances (1, 1, 1).
    static std::optional<Card> GetRandomDeplete(bool useUpCard, bool isWeighted, bool buildWeightsOn);

    // Predicates over an owned-card record; a record without a card fails each.
    static bool IsOwned(const CardData& record);
    static bool IsSlime(const CardData& record);
    static bool IsKobold(const CardData& record);
    static bool IsUnique(const CardData& record);
    static bool IsAttack(const CardData& record);
    static bool IsDeplete(const CardData& record);

    // ---- the fight piles ---------------------------------------------------------------
    // Draw pile <- a copy of the run deck in its order; discard pile <- empty. Runs when a
    // fight starts and after every removal from the run deck.
    static void InitializeLibrary();
    // A uniformly random card taken out of the draw pile; the discard pile is poured back
    // first when the draw pile is empty. nullopt when both piles are empty.
    static std::optional<Card> GetCardFromLibrary();
    // The same in two steps, so that a draw moves the card straight to where it goes: the place
    // in the draw pile of the card to draw (the discard pile poured back first when the draw
    // pile is empty; nullopt when both are empty), then that card moved into `into` and taken
    // out of the pile, the order of the others kept.
    static std::optional<size_t> PickFromLibrary();
    static void TakeFromLibrary(size_t index, Card& into);
    // Appends the discard pile, in its order, to the draw pile and empties it.
    static void ShuffleDiscardToLibrary();
    static void DiscardCard(const Card& card);
};
