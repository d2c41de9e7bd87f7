#include "fight/DeckManager.h"

#include "core/GameSession.h"
#include "core/RandomManager.h"
#include "engine/Log.h"
#include "fight/FightSession.h"
#include "fight/GameManager.h"

DeckPiles& DeckManager::Piles() { return FightSession::Current().deck; }

const std::vector<Card>& DeckManager::ClassCards() {
    static const std::vector<Card> kNone;
    const DeckPiles& piles = Piles();
    return piles.classCards ? piles.classCards->items : kNone;
}

std::vector<Card>& DeckManager::MutableClassCards() {
    DeckPiles& piles = Piles();
    if (!piles.ownClassCards) {
        piles.ownClassCards = piles.classCards ? std::make_shared<ClassCardTable>(*piles.classCards)
                                               : std::make_shared<ClassCardTable>();
        piles.classCards = piles.ownClassCards;
    }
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
