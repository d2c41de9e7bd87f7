#pragma once
// The reward overlay's rules: every reward of a run (a won fight, a treasure, an event's end)
// goes through here. A producer appends RewardData records to the queue and loads "LootScene"
// (ShowRewards does both); when the scene loads, its LootManager turns each record into an entry
// that the player collects by touching it. A card entry opens a choice of cards (a curse one
// that must be taken), a boss-relic entry a choice of relics. When nothing is left to collect
// the overlay moves the map step on, saves, posts ONLOOTREWARDFINISHED with itself as data,
// and unloads its scene.
//
// Owns: the entries, the open choice and the touch guard. The queue belongs to the game
// session (it is filled before the overlay exists). Called by: the fight's won-encounter
// bookkeeping, the treasure and the events (ShowRewards); the overlay's screen (the touches).
// Never: builds or holds a screen object; the screen reads the state below and calls in.
#include "content/Card.h"
#include "content/RelicType.h"
#include "engine/Entity.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

struct RewardData;

class LootManager : public eng::Component {
public:
    enum class RewardType : int { CARD = 0, COIN = 1, HEAL = 2, MAXHP = 3, RELIC = 4, CURSE = 5, BOSS = 6 };

    static constexpr const char* kScene = "LootScene";
    // A slot of a choice ignores touches for this long after the choice opened.
    static constexpr double kTouchGuardSeconds = 1.0;
    static constexpr int kCardSlots = 3;

    static thread_local LootManager* instance;

    // The game's reward queue, in the order the producers appended.
    static std::vector<RewardData>& Rewards();
    // Appends the rewards and loads the overlay on top of the current screen.
    static void ShowRewards(std::vector<RewardData> rewards);

    // Until the relics exist a relic reward cannot be given: these stay unset and RELIC and
    // BOSS records are skipped (logged). The relic table installs them.
    struct RelicHooks {
        std::function<void(RelicType)> gainRelic;
        std::function<std::vector<RelicType>()> bossRelicChoice;  // three boss relics of the class
    };
    static RelicHooks& Relics();

    // One collectable entry.
    enum class LootType : int { CARD = 0, COIN = 1, HEAL = 2, MAXHP = 3, RELIC = 4, CURSE = 5, BOSSRELIC = 6 };
    struct LootObject {
        LootType lootType = LootType::COIN;
        bool isCertainType = false;
        Card::Rarity rarity = Card::Rarity::COMMON;
        int amount = 0;
        RelicType relic = RelicType::NONE;
        std::optional<Card> curseCard;
        std::string description;  // the text shown; the template's own when empty
        int id = 0;               // stays with the entry while others go
    };

    std::vector<LootObject> entries;  // still to collect, in queue order
    int rewardCount = 0;
    bool isPickingReward = false;
    bool isBlocked = false;  // finished
    double lootOpenTime = -1.0e9;
    // The open card choice: slot i's card, or empty when the slot is hidden.
    std::vector<std::optional<Card>> cardSlots = std::vector<std::optional<Card>>(kCardSlots);
    bool skipAllowed = true;
    bool refreshAvailable = true;  // one refresh per overlay
    std::vector<RelicType> relicSlots;  // the open boss-relic choice
    // Goes up by one whenever something the screen shows changes.
    int revision = 0;

    LootManager();
    ~LootManager() override;

    // Builds the entries from the queue and empties it (when the scene loads).
    void Initialize();
    // A touch on entry `id`; nothing while a choice is open or after the end.
    void OnCollectPressed(int id);
    // Opens the card choice: one card in the middle slot, two in slots 0 and 1, three in all.
    // A curse first in the list cannot be skipped. An empty list opens nothing (logged).
    void ShowCardLoots(std::vector<Card> cards);
    // A touch on card slot `slot`: ignored within the touch guard; else the card joins the run
    // deck and the choice closes.
    void OnCardPicked(int slot);
    // The skip button: the choice closes without a card.
    void HideCardLoots();
    // The refresh button: a rewarded advert, then a new offer of any rarity.
    void OnRefreshPressed();
    void ShowBossRelicLoots(std::vector<RelicType> relics);
    void OnRelicPicked(int slot);

    // The cards a card reward offers: 3, or 2 with BUDDHAIDOL.
    static int OfferSize();

    void Update() override;  // finishes once nothing is left and no choice is open
    bool HasFrameWork() const { return rewardCount == 0 && !isPickingReward && !isBlocked; }  // it would finish
    const eng::HandlerTable& Handlers() const override;

private:
    void Changed() { ++revision; }
    void Click();
    double Now() const;
    void Finish();
    int nextId_ = 1;
};

// One queued reward.
struct RewardData {
    LootManager::RewardType rewardType = LootManager::RewardType::COIN;
    int amount = 0;              // COIN, HEAL, MAXHP
    bool isCertainType = false;  // CARD: every offered card is of `rarity`
    Card::Rarity rarity = Card::Rarity::COMMON;
    RelicType relic = RelicType::NONE;  // RELIC
    std::optional<Card> curseCard;      // CURSE

    RewardData(LootManager::RewardType type, int rewardAmount) : rewardType(type), amount(rewardAmount) {}
    RewardData(LootManager::RewardType type, bool certainType, Card::Rarity cardRarity)
        : rewardType(type), isCertainType(certainType), rarity(cardRarity) {}
    RewardData(LootManager::RewardType type, RelicType relicType) : rewardType(type), relic(relicType) {}
    RewardData(LootManager::RewardType type, Card curse) : rewardType(type), curseCard(std::move(curse)) {}
};
