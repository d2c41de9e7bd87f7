#pragma once
// The card library: the card definitions of both classes (working copies keyed by name), the run
// deck, and the two piles a fight deals from. The functions are static; the cards they work on
// belong to the game session (GameSession::deck), reached through the accessors below.
//
// Holds: `classCards` and the index `cardsDictionary` into it, the run deck `baseLibrary`, the
// draw pile `library` (no order: every draw picks a uniform random card) and the discard pile
// `discardPile` (in order of discarding). The piles hold card records by value; a card's
// identity is its `name`.
// Called by: the fight board (dealing, drawing, discarding, the quest of depleted cards), the
// scene flow when a fight's board scene loads (InitializeLibrary), rewards, shop and rest site
// (the run deck, later).
// Never: draws with a stream of its own choosing other than DrawCard, or Loot once the fight is
// over or outside one.
#include "content/Card.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The cards of one game (a member of the game session).
struct DeckPiles {
    // Working copies of every class card definition ("Cards/Classes"), in load order.
    std::vector<Card> classCards;
    // The same copies by name (pointers into classCards, rebuilt with it).
    std::map<std::string, Card*, std::less<>> cardsDictionary;
    std::vector<Card> baseLibrary;  // the run deck
    std::vector<Card> library;      // the draw pile
    std::vector<Card> discardPile;  // the discard pile
};

class DeckManager {
public:
    // The current session's cards; each throws std::logic_error outside a session.
    static DeckPiles& Piles();
    static std::vector<Card>& ClassCards() { return Piles().classCards; }
    static std::vector<Card>& BaseLibrary() { return Piles().baseLibrary; }
    static std::vector<Card>& Library() { return Piles().library; }
    static std::vector<Card>& DiscardPile() { return Piles().discardPile; }

    // ---- the library -------------------------------------------------------------------

    // Replaces the class cards and rebuilds the dictionary (a later name replaces an earlier one).
    static void SetClassCards(std::vector<Card> cards);
    // The library's copy of a card by name; nullptr for a name it does not know.
    static const Card* FindCard(std::string_view name);
    static bool Knows(std::string_view name) { return FindCard(name) != nullptr; }

    // ---- the run deck ------------------------------------------------------------------
    // Rebuilds the run deck from card names, in order; a name the library does not know is
    // logged and left out.
    static void SetBaseLibrary(const std::vector<std::string>& names);

    // ---- the fight piles ---------------------------------------------------------------
    // Draw pile <- a copy of the run deck in its order; discard pile <- empty. Runs when a
    // fight's board scene loads and after every removal from the run deck.
    static void InitializeLibrary();
    // A uniformly random card taken out of the draw pile; the discard pile is poured back
    // first when the draw pile is empty. nullopt when both piles are empty.
    static std::optional<Card> GetCardFromLibrary();
    // Appends the discard pile, in its order, to the draw pile and empties it.
    static void ShuffleDiscardToLibrary();
    static void DiscardCard(const Card& card);
};
