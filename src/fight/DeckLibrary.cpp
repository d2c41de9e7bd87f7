// The library half of the card library: the owned-card records, the run deck with its
// bookkeeping, and the random card choice of rewards and the shop.
#include "fight/DeckManager.h"

#include "fight/GameManager.h"
#include "fight/rules/NamedCards.h"
#include "engine/Log.h"
#include "core/GameSession.h"
#include "core/RandomManager.h"
#include "core/RunData.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace {

using RT = RandomManager::RandomType;
using Build = Card::Build;
using Group = Card::BuildGroup;

// The builds a run deck can follow (GENERAL is none of them).
constexpr std::array<Build, 4> kBuilds{Build::SPLIT_LOSEHP, Build::GOOP_POWER, Build::LICK_DEPLETE, Build::SLAM_ARMOR};
constexpr size_t kBuildSlots = kBuilds.size();

bool InDeck(std::string_view name) {
    const auto& deck = DeckManager::BaseLibrary();
    return std::any_of(deck.begin(), deck.end(), [&](const Card& c) { return c.name == name; });
}

// The deck's profile: per build, its group-A cards and its cards of the other groups.
struct BuildProfile {
    std::array<int, kBuildSlots> groupA{};
    std::array<int, kBuildSlots> others{};

    static BuildProfile Of(const std::vector<Card>& deck) {
        BuildProfile p;
        for (const Card& c : deck) {
            const auto b = static_cast<size_t>(c.build);
            if (b >= kBuildSlots) continue;  // GENERAL
            ++(c.buildGroup == Group::A ? p.groupA : p.others)[b];
        }
        return p;
    }
    // How often a card of the build is tried in one pass: 1 to 5.
    int Repetitions(Build build) const {
        const auto b = static_cast<size_t>(build);
        return std::clamp(groupA[b] + others[b], 1, 5);
    }
    // A group-B card is offered once the deck follows its build; the goop build's pay-off cards
    // need nothing, the split build's two strongest need three starters.
    bool FollowsFor(const Card& card) const {
        const int a = groupA[static_cast<size_t>(card.build)];
        switch (card.build) {
            case Build::SPLIT_LOSEHP: return a >= rules::NamedCards::SplitStartersNeeded(card.name);
            case Build::GOOP_POWER: return true;
            case Build::LICK_DEPLETE:
            case Build::SLAM_ARMOR: return a >= 1;
            case Build::GENERAL: return false;
        }
        return false;
    }
};

// How many times one pass tries the card.
int TriesPerPass(const Card& card, const BuildProfile& profile) {
    if (card.build == Build::GENERAL) return card.isStartingCard ? 0 : 1;
    switch (card.buildGroup) {
        case Group::A: return profile.Repetitions(card.build);
        case Group::B: return profile.FollowsFor(card) ? profile.Repetitions(card.build) : 0;
        case Group::C:
        case Group::D: return 0;
    }
    return 0;
}

// The next wanted rarity of a certain-type choice: one step down, the remainder keeping the sign
// of the dividend, so COMMON gives -1, -2, -3 (nothing matches) and then COMMON again.
int StepRarityDown(int wanted) { return (wanted - 1) % 4; }

// Whether a pass at some later point could still match the rarity: from wanted rarity w the
// passes visit w, w - 1, ... down to COMMON and then COMMON every fourth pass.
bool RarityStillReachable(int cardRarity, int wanted) { return cardRarity <= std::max(wanted, 0); }

// Draws of the card choice by weight: the fight's stream while a fight runs, else Loot.
RT WeightedChoiceStream() {
    const GameManager* turns = GameManager::instance;
    return (!turns || turns->currentState == GameState::ENDOFCOMBAT) ? RT::Loot : RT::DrawCard;
}

const Card* CardOf(const CardData& record) { return DeckManager::FindCard(record.cardName); }

// Every record's level and copies onto its card, in record order.
void ApplyRecords(ClassCardTable& table, const std::vector<CardData>& records) {
    for (const CardData& record : records) {
        if (NeverOwned(record)) continue;
        const auto it = table.byName.find(record.cardName);
        if (it == table.byName.end()) eng::LogError("Owned cards: no class card named '{}'", record.cardName);
        else table.items[it->second].UpdateValues(record);
    }
}

}  // namespace

// ---- the records --------------------------------------------------------------------------

ClassCardTable DeckManager::Prepare(std::vector<Card> definitions, const std::vector<CardData>& ownedCards) {
    ClassCardTable table = ClassCardTable::Of(std::move(definitions));
    ApplyRecords(table, ownedCards);
    return table;
}

void DeckManager::Initialize(std::vector<Card> definitions, std::vector<CardData> ownedCards) {
    SetClassCards(std::move(definitions));  // taken by value: the caller's copy becomes the game's
    Piles().ownedCards = std::make_shared<const OwnedCardTable>(OwnedCardTable::Of(std::move(ownedCards)));
    UpdateCardDictionary();
}

void DeckManager::Initialize(std::shared_ptr<const ClassCardTable> prepared, std::shared_ptr<const OwnedCardTable> owned) {
    DeckPiles& piles = Piles();
    piles.classCards = std::move(prepared);
    piles.ownClassCards.reset();
    piles.ownedCards = std::move(owned);
}

void DeckManager::UpdateCardDictionary() {
    MutableClassCards();  // the records change this game's cards only
    ApplyRecords(*Piles().ownClassCards, CardDataList());
}

const std::vector<CardData>& DeckManager::CardDataList() {
    static const std::vector<CardData> kNone;
    const DeckPiles& piles = Piles();
    return piles.ownedCards ? piles.ownedCards->items : kNone;
}

const CardData* DeckManager::FindCardData(std::string_view name) {
    const DeckPiles& piles = Piles();
    return piles.ownedCards ? piles.ownedCards->Find(name) : nullptr;
}

// ---- the run deck -------------------------------------------------------------------------

void DeckManager::InitializeBaseLibrary() {
    if (const GameData* run = RunData::Get()) SetBaseLibrary(run->baseLibraryCardList);
}

void DeckManager::AddCardToBaseLibrary(const Card& card) {
    BaseLibrary().push_back(card);
    GameData* run = RunData::Get();
    if (!run) return;
    float& weight = run->cardWeightDictionary.try_emplace(card.name, 1.0f).first->second;
    const auto build = static_cast<size_t>(card.build);
    while (run->buildCardDataList.size() < build + 1) run->buildCardDataList.emplace_back();
    if (card.build != Build::GENERAL) {
        std::vector<int>& group = run->buildCardDataList[build].group;
        const auto g = static_cast<size_t>(card.buildGroup);
        if (g < group.size()) group[g] = group[g] == 0 ? 3 : group[g] + 1;
    }
    weight *= card.type == Card::Type::PASSIVE ? 0.25f : 0.5f;
}

void DeckManager::RemoveCardFromBaseLibrary(const Card& card) {
    auto& deck = BaseLibrary();
    const auto it = std::find_if(deck.begin(), deck.end(), [&](const Card& c) { return c.name == card.name; });
    if (it != deck.end()) deck.erase(it);
    InitializeLibrary();
}

void DeckManager::RemoveAllCopiesFromBaseLibrary(std::string_view name) {
    std::erase_if(BaseLibrary(), [&](const Card& c) { return c.name == name; });
    InitializeLibrary();
}

void DeckManager::RemoveAllCursesFromBaseLibrary() {
    std::erase_if(BaseLibrary(), [](const Card& c) { return c.type == Card::Type::HANDICAP; });
    InitializeLibrary();
}

// ---- predicates ---------------------------------------------------------------------------

bool DeckManager::IsOwned(const CardData& record) {
    const Card* card = CardOf(record);
    return card && record.isUnlocked && !card->isStartingCard && card->type != Card::Type::HANDICAP;
}
bool DeckManager::IsSlime(const CardData& record) {
    const Card* card = CardOf(record);
    return card && card->cardClass == Card::Class::SLIME;
}
bool DeckManager::IsKobold(const CardData& record) {
    const Card* card = CardOf(record);
    return card && card->cardClass == Card::Class::KOBOLD;
}
bool DeckManager::IsUnique(const CardData& record) {
    const Card* card = CardOf(record);
    return card && !(card->isUnique && InDeck(card->name));
}
bool DeckManager::IsAttack(const CardData& record) {
    const Card* card = CardOf(record);
    return card && card->type == Card::Type::ATTACK;
}
bool DeckManager::IsDeplete(const CardData& record) {
    const Card* card = CardOf(record);
    return card && card->deplete && card->name != "Blood Ritual";
}

// ---- the random card choice ---------------------------------------------------------------

std::vector<const CardData*> DeckManager::GetOwnedCards() {
    std::vector<const CardData*> pool;
    const GameData* run = RunData::Get();
    if (!run) return pool;
    bool (*classFilter)(const CardData&) = nullptr;
    if (run->playerClass == Card::Class::SLIME) classFilter = &IsSlime;
    else if (run->playerClass == Card::Class::KOBOLD) classFilter = &IsKobold;
    if (!classFilter) return pool;
    for (const CardData& record : CardDataList())
        if (IsOwned(record) && classFilter(record) && IsUnique(record)) pool.push_back(&record);
    return pool;
}

int DeckManager::BuildRepetitions(Card::Build build) {
    if (build == Build::GENERAL) return 1;
    return BuildProfile::Of(BaseLibrary()).Repetitions(build);
}

std::vector<Card> DeckManager::GetRandomCard(int cardCount, bool isCertainType, Card::Rarity rarity) {
    std::vector<Card> result;
    if (cardCount <= 0) return result;
    auto& random = RandomManager::Get();
    const std::vector<const CardData*> pool = GetOwnedCards();
    const BuildProfile profile = BuildProfile::Of(BaseLibrary());

    struct Entry {
        const Card* card;
        int tries;
    };
    std::vector<Entry> entries;
    for (const CardData* record : pool)
        if (const Card* card = CardOf(*record)) entries.push_back({card, TriesPerPass(*card, profile)});

    std::vector<std::string> candidates;  // one name per successful try
    std::set<std::string, std::less<>> collected;
    int wanted = static_cast<int>(rarity);
    // A pass can add a name only while some card not collected yet is tried and its rarity can
    // still be wanted; once none is left the passes could never reach the count, so the choice
    // ends with what it has.
    const auto canStillAddAName = [&] {
        return std::any_of(entries.begin(), entries.end(), [&](const Entry& e) {
            return e.tries > 0 && !collected.contains(e.card->name) &&
                   (!isCertainType || RarityStillReachable(static_cast<int>(e.card->rarity), wanted));
        });
    };
    while (static_cast<int>(collected.size()) < cardCount && canStillAddAName()) {
        for (const Entry& e : entries) {
            for (int t = 0; t < e.tries; ++t) {
                // A card already in the deck comes back one time in four (drawn whatever its rarity).
                if (InDeck(e.card->name) && random.Range(0, 4, RT::Loot) != 0) continue;
                if (isCertainType && static_cast<int>(e.card->rarity) != wanted) continue;
                candidates.push_back(e.card->name);
                collected.insert(e.card->name);
            }
        }
        if (static_cast<int>(collected.size()) < cardCount && isCertainType) wanted = StepRarityDown(wanted);
    }

    const int picks = std::min(cardCount, static_cast<int>(collected.size()));
    if (picks < cardCount)
        eng::LogWarn("Card choice: the pool gives {} of the {} cards asked ({} owned cards of the class)", picks,
                        cardCount, pool.size());
    for (int i = 0; i < picks; ++i) {
        const int index = random.Range(0, static_cast<int>(candidates.size()), RT::Loot);
        const std::string name = candidates[static_cast<size_t>(index)];
        result.push_back(*FindCard(name));
        std::erase(candidates, name);
    }
    return result;
}

std::optional<Card> DeckManager::GetRandomCardFromList(const std::vector<const CardData*>& records, bool useUpCard,
                                                       bool isWeighted, std::array<int, 3> chances,
                                                       bool buildWeightsOn) {
    (void)useUpCard;  // accepted, has no effect
    if (records.empty()) return std::nullopt;
    auto& random = RandomManager::Get();
    const RT stream = WeightedChoiceStream();
    const auto cardAt = [&](size_t i) -> std::optional<Card> {
        if (const Card* card = CardOf(*records[i])) return *card;
        return std::nullopt;
    };
    if (!isWeighted) return cardAt(static_cast<size_t>(random.Range(0, static_cast<int>(records.size()), stream)));

    const GameData* run = RunData::Get();
    std::vector<float> weights;
    float total = 0.0f;
    for (const CardData* record : records) {
        float w = 1.0f;
        if (run) {
            const auto it = run->cardWeightDictionary.find(record->cardName);
            if (it != run->cardWeightDictionary.end()) w = it->second;
        }
        const Card* card = CardOf(*record);
        if (card && run && buildWeightsOn && card->build != Build::GENERAL &&
            static_cast<size_t>(card->build) < run->buildCardDataList.size()) {
            const std::vector<int>& group = run->buildCardDataList[static_cast<size_t>(card->build)].group;
            // A pay-off card follows the starters in the deck, a starter follows the pay-offs.
            int count = 0;
            if (card->buildGroup == Group::B && !group.empty()) count = group[0];
            else if (card->buildGroup == Group::A && group.size() > 1) count = group[1];
            w = std::min(std::ldexp(w, std::min(count, 64)), 100.0f);  // w * 2^count, at most 100
        }
        if (card) {
            switch (card->rarity) {
                case Card::Rarity::COMMON: w *= static_cast<float>(chances[0]); break;
                case Card::Rarity::RARE: w *= static_cast<float>(chances[1]); break;
                case Card::Rarity::EPIC: w *= static_cast<float>(chances[2]); break;
                case Card::Rarity::LEGENDARY: break;
            }
        }
        weights.push_back(w);
        total += w;
    }
    const float r = random.Range(0.0f, total, stream);
    float running = 0.0f;
    for (size_t i = 0; i < weights.size(); ++i) {
        running += weights[i];
        if (running >= r) return cardAt(i);
    }
    return cardAt(0);
}

std::optional<Card> DeckManager::GetRandomDeplete(bool useUpCard, bool isWeighted, bool buildWeightsOn) {
    std::vector<const CardData*> depleting;
    for (const CardData* record : GetOwnedCards())
        if (IsDeplete(*record)) depleting.push_back(record);
    return GetRandomCardFromList(depleting, useUpCard, isWeighted, {1, 1, 1}, buildWeightsOn);
}
