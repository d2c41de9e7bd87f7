/*
 * Keeps the current fight session's class cards and moves cards between its draw and discard
 * piles. Lookups read a table that may be shared with other games, and the first change swaps in a
 * private copy. A fight starts from a copy of the run deck; a draw picks an index and then takes
 * that card out, refilling from the discard pile when nothing is left to draw.
 */
#include "fight/DeckManager.h"

#include "core/GameSession.h"
#include "core/RandomManager.h"
#include "engine/Log.h"
#include "fight/FightSession.h"
#include "fight/GameManager.h"

#include <cstddef>
#include <utility>

DeckPiles& DeckManager::Piles() { return FightSession::Current().deck; }

const std::vector<Card>& DeckManager::ClassCards() {
    static const std::vector<Card> kNone;
    const DeckPiles& piles = Piles();
    return piles.classCards ? piles.classCards->items : kNone;
}

std::vector<Card>& DeckManager::MutableClassCards() {
    DeckPiles& piles = Piles();
    // Later calls reuse the private copy. Pointers from FindCard taken before the copy still point
    // into the shared table, so look cards up again afterwards.
    if (!piles.ownClassCards) {
        piles.ownClassCards = piles.classCards ? std::make_shared<ClassCardTable>(*piles.classCards)
                                               : std::make_shared<ClassCardTable>();
        piles.classCards = piles.ownClassCards;
    }
    // The name index stores positions, so callers may edit cards in place but must not rename,
    // reorder or remove them.
    return piles.ownClassCards->items;
}

void DeckManager::SetClassCards(std::vector<Card> cards) {
    DeckPiles& piles = Piles();
    piles.ownClassCards = std::make_shared<ClassCardTable>(ClassCardTable::Of(std::move(cards)));
    piles.classCards = piles.ownClassCards;
}

const Card* DeckManager::FindCard(std::string_view name) {
    const DeckPiles& piles = Piles();
    return piles.classCards ? piles.classCards->Find(name) : nullptr;
}

void DeckManager::SetBaseLibrary(const std::vector<std::string>& names) {
    std::vector<Card>& baseLibrary = BaseLibrary();
    baseLibrary.clear();
    baseLibrary.reserve(names.size());  // one allocation, no card moved while it grows
    for (const std::string& name : names) {
        if (const Card* card = FindCard(name)) baseLibrary.push_back(*card);
        else eng::LogError("Run deck: no class card named '{}'; left out", name);
    }
}

void DeckManager::InitializeLibrary() {
    DeckPiles& piles = Piles();
    piles.library = piles.baseLibrary;
    piles.discardPile.clear();
}

std::optional<size_t> DeckManager::PickFromLibrary() {
    std::vector<Card>& library = Library();
    if (library.empty()) ShuffleDiscardToLibrary();
    if (library.empty()) return std::nullopt;
    // Once the fight is over (or outside one) draws must not move the fight's own stream.
    const GameManager* turns = GameManager::instance;
    const auto stream = (!turns || turns->currentState == GameState::ENDOFCOMBAT) ? RandomManager::RandomType::Loot
                                                                                  : RandomManager::RandomType::DrawCard;
    // The upper bound is exclusive: 5 cards give an index from 0 to 4.
    return static_cast<size_t>(RandomManager::Get().Range(0, static_cast<int>(library.size()), stream));
}

// The index is not checked; it must come from PickFromLibrary with the draw pile unchanged since.
void DeckManager::TakeFromLibrary(size_t index, Card& into) {
    std::vector<Card>& library = Library();
    into = std::move(library[index]);
    library.erase(library.begin() + static_cast<std::ptrdiff_t>(index));
}

std::optional<Card> DeckManager::GetCardFromLibrary() {
    const std::optional<size_t> index = PickFromLibrary();
    if (!index) return std::nullopt;
    // TakeFromLibrary assigns into an existing card, so a blank one is built first.
    std::optional<Card> card(std::in_place, Card::Blank{});
    TakeFromLibrary(*index, *card);
    return card;
}

void DeckManager::ShuffleDiscardToLibrary() {
    DeckPiles& piles = Piles();
    // Into an empty draw pile the discard pile goes whole, its order kept, without a card moved.
    if (piles.library.empty()) piles.library.swap(piles.discardPile);
    // Runs only when the draw pile still held cards: A with discards B, C becomes A, B, C.
    for (Card& card : piles.discardPile) piles.library.push_back(std::move(card));
    piles.discardPile.clear();
}

void DeckManager::DiscardCard(const Card& card) {
    DeckPiles& piles = Piles();
    // Room for the whole deck at the first discard, so that the pile does not grow card by card.
    if (piles.discardPile.capacity() == 0) piles.discardPile.reserve(piles.baseLibrary.size() + 1);
    piles.discardPile.push_back(card);
}
