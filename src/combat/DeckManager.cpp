/*
 * Holds the class's card definitions and a fight's piles in static storage. SetClassCards has to
 * run before SetBaseLibrary, which looks names up in its dictionary and copies the cards found;
 * InitializeLibrary then copies that base into the draw pile. GetCardFromLibrary moves cards out,
 * DiscardCard adds copies to the discard pile, and an empty draw pile is refilled from there.
 */
#include "combat/DeckManager.h"

#include "combat/GameManager.h"
#include "engine/Log.h"
#include "run/RandomManager.h"

std::vector<Card> DeckManager::classCards;
std::map<std::string, Card*, std::less<>> DeckManager::cardsDictionary;
std::vector<Card> DeckManager::baseLibrary;
std::vector<Card> DeckManager::library;
std::vector<Card> DeckManager::discardPile;

void DeckManager::SetClassCards(std::vector<Card> cards) {
    classCards = std::move(cards);
    cardsDictionary.clear();
    // The dictionary points into classCards, so growing or reassigning that vector elsewhere would
    // leave dangling pointers. With duplicate names the later card wins.
    for (Card& card : classCards) cardsDictionary[card.name] = &card;
}

const Card* DeckManager::FindCard(std::string_view name) {
    const auto it = cardsDictionary.find(name);
    return it == cardsDictionary.end() ? nullptr : it->second;
}

void DeckManager::SetBaseLibrary(const std::vector<std::string>& names) {
    baseLibrary.clear();
    for (const std::string& name : names) {
        if (const Card* card = FindCard(name)) baseLibrary.push_back(*card);
        else eng::LogError("Run deck: no class card named '{}'; left out", name);
    }
}

void DeckManager::InitializeLibrary() {
    library = baseLibrary;
    discardPile.clear();
}

std::optional<Card> DeckManager::GetCardFromLibrary() {
    if (library.empty()) ShuffleDiscardToLibrary();
    // Still empty after the refill means both piles are empty, so there is nothing to draw.
    if (library.empty()) return std::nullopt;
    // Once the fight is over (or outside one) draws must not move the fight's own stream.
    const GameManager* turns = GameManager::instance;
    const auto stream = (!turns || turns->currentState == GameState::ENDOFCOMBAT) ? RandomManager::RandomType::Loot
                                                                                  : RandomManager::RandomType::DrawCard;
    const int index = RandomManager::Get().Range(0, static_cast<int>(library.size()), stream);
    Card card = std::move(library[static_cast<size_t>(index)]);
    library.erase(library.begin() + index);
    return card;
}

// Only appends: the random index taken at each draw does the mixing, so pile order carries no
// meaning.
void DeckManager::ShuffleDiscardToLibrary() {
    for (Card& card : discardPile) library.push_back(std::move(card));
    discardPile.clear();
}

void DeckManager::DiscardCard(const Card& card) { discardPile.push_back(card); }
