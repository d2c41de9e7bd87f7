#include "fight/DeckManager.h"

#include "core/GameSession.h"
#include "core/RandomManager.h"
#include "engine/Log.h"
#include "fight/FightSession.h"
#include "fight/GameManager.h"

DeckPiles& DeckManager::Piles() { return FightSession::Current().deck; }

void DeckManager::SetClassCards(std::vector<Card> cards) {
    DeckPiles& piles = Piles();
    piles.classCards = std::move(cards);
    piles.cardsDictionary.clear();
    for (Card& card : piles.classCards) piles.cardsDictionary[card.name] = &card;
}

const Card* DeckManager::FindCard(std::string_view name) {
    const auto& dictionary = Piles().cardsDictionary;
    const auto it = dictionary.find(name);
    return it == dictionary.end() ? nullptr : it->second;
}

void DeckManager::SetBaseLibrary(const std::vector<std::string>& names) {
    std::vector<Card>& baseLibrary = BaseLibrary();
    baseLibrary.clear();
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

std::optional<Card> DeckManager::GetCardFromLibrary() {
    std::vector<Card>& library = Library();
    if (library.empty()) ShuffleDiscardToLibrary();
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

void DeckManager::ShuffleDiscardToLibrary() {
    DeckPiles& piles = Piles();
    for (Card& card : piles.discardPile) piles.library.push_back(std::move(card));
    piles.discardPile.clear();
}

void DeckManager::DiscardCard(const Card& card) { DiscardPile().push_back(card); }
