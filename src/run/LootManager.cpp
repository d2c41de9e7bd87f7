/*
 * Turns the run's queued rewards into entries the player collects by touch, and closes the overlay
 * when none are left. ShowRewards fills the queue before the scene loads, Initialize drains it
 * into entries, and OnCollectPressed either applies an entry directly or opens a choice of cards
 * or relics. Both kinds of choice share isPickingReward, which blocks further collecting and holds
 * off the end until a pick or a skip clears it. Update then finishes the overlay, which saves,
 * tells the listeners and unloads the scene. Changes to the visible state raise the revision
 * through Changed.
 */
#include "run/LootManager.h"

#include "content/LanguageManager.h"
#include "core/GameSession.h"
#include "core/ObserverManager.h"
#include "core/RewardedAdvert.h"
#include "core/RunData.h"
#include "core/SaveLoadManager.h"
#include "engine/Engine.h"
#include "engine/InstancePointers.h"
#include "engine/Log.h"
#include "fight/DeckManager.h"
#include "fight/FightCues.h"
#include "fight/PlayerManager.h"
#include "fight/PlayerRelics.h"
#include "run/MasterManager.h"
#include "run/RunSession.h"

#include <algorithm>

thread_local LootManager* LootManager::instance = nullptr;

namespace {
// Only the initialiser's effect matters, so the constant itself is never read. The function clears
// the pointer of whichever thread runs it, since instance is thread-local.
[[maybe_unused]] const bool kLootManagerCleared = eng::InstancePointers::Register([] { LootManager::instance = nullptr; });

// Without a language manager the key itself is shown, so a coin entry of 25 reads "25 coin".
std::string Text(const std::string& key) {
    return LanguageManager::instance ? LanguageManager::instance->Text(key) : key;
}

// The flow's hook takes the event when one is installed; otherwise the event is kept in the
// session's list. It never goes to both.
void SendAnalytics(const std::string& name) {
    if (MasterManager* flow = MasterManager::instance; flow && flow->hooks.analyticsEvent) {
        flow->hooks.analyticsEvent(name);
        return;
    }
    Session().analyticsEvents.push_back(name);
}

// Event names are built from card names, so "Iron Wall" goes in as "IronWall".
std::string WithoutSpaces(std::string text) {
    std::erase(text, ' ');
    return text;
}

}  // namespace

std::vector<RewardData>& LootManager::Rewards() { return RunSession::Current().rewards; }
LootManager::RelicHooks& LootManager::Relics() { return RunSession::Current().relicHooks; }

void LootManager::ShowRewards(std::vector<RewardData> rewards) {
    std::vector<RewardData>& queue = Rewards();
    // Appending keeps rewards that are already queued. The records must be in the queue before the
    // scene loads, and they stay there if there is no flow to load it.
    for (RewardData& r : rewards) queue.push_back(std::move(r));
    if (MasterManager* flow = MasterManager::instance) flow->LoadScene(kScene);
    else eng::LogError("Rewards: no scene flow to open the reward overlay");
}

int LootManager::OfferSize() { return PlayerRelics::PlayerHas(RelicType::BUDDHAIDOL) ? 2 : 3; }

LootManager::LootManager() { instance = this; }

LootManager::~LootManager() {
    // An overlay created before this one is destroyed has already taken the pointer, and must keep
    // it.
    if (instance == this) instance = nullptr;
}

const eng::HandlerTable& LootManager::Handlers() const {
    static const eng::HandlerTable table = eng::HandlerTable::Of<LootManager>();
    return table;
}

// lootOpenTime and the touch guard are both measured on this clock, so their difference is
// meaningful.
double LootManager::Now() const { return eng::E().clock.time; }

void LootManager::Click() { fightcues::Post(fightcues::Cue::BUTTONCLICKSOUND); }

// ---- building the entries ----------------------------------------------------------------

void LootManager::Initialize() {
    // A skipped record leaves the switch by continue, so it gets no id and is not counted, yet the
    // clear at the end drops it with the rest. If every record is skipped, rewardCount stays 0 and
    // the next Update finishes the overlay.
    std::vector<RewardData>& queue = Rewards();
    const RelicHooks& relicHooks = Relics();
    for (const RewardData& r : queue) {
        LootObject entry;
        entry.amount = r.amount;
        switch (r.rewardType) {
            case RewardType::CARD:
                entry.lootType = LootType::CARD;
                entry.isCertainType = r.isCertainType;
                entry.rarity = r.rarity;
                break;
            case RewardType::COIN:
                entry.lootType = LootType::COIN;
                entry.description = std::to_string(r.amount) + " " + Text("coin");
                break;
            case RewardType::HEAL:
                entry.lootType = LootType::HEAL;
                entry.description = "+" + std::to_string(r.amount) + " " + Text("hp");
                break;
            case RewardType::MAXHP:
                entry.lootType = LootType::MAXHP;
                entry.description = "+" + std::to_string(r.amount) + " " + Text("maxHp");
                break;
            case RewardType::RELIC:
                if (!relicHooks.gainRelic) {
                    eng::LogWarn("Rewards: relic {} skipped, the relics are not in the game yet", RelicTypeName(r.relic));
                    continue;
                }
                entry.lootType = LootType::RELIC;
                entry.relic = r.relic;
                // The title key is the relic's name in lower case plus ".title"; a name of
                // BUDDHAIDOL gives "buddhaidol.title".
                entry.description = Text(LanguageManager::ToLowerInvariant(std::string(RelicTypeName(r.relic))) + ".title");
                break;
            case RewardType::CURSE:
                if (!r.curseCard) {
                    eng::LogError("Rewards: a curse reward without its card; skipped");
                    continue;
                }
                entry.lootType = LootType::CURSE;
                entry.curseCard = r.curseCard;
                break;
            case RewardType::BOSS:
                if (!relicHooks.bossRelicChoice || !relicHooks.gainRelic) {
                    eng::LogWarn("Rewards: boss relic choice skipped, the relics are not in the game yet");
                    continue;
                }
                entry.lootType = LootType::BOSSRELIC;
                break;
        }
        entry.id = nextId_++;
        entries.push_back(std::move(entry));
        ++rewardCount;
    }
    queue.clear();
    Changed();
}

// ---- collecting ---------------------------------------------------------------------------

void LootManager::OnCollectPressed(int id) {
    if (isPickingReward || isBlocked) return;
    const auto it = std::find_if(entries.begin(), entries.end(), [id](const LootObject& e) { return e.id == id; });
    if (it == entries.end()) return;
    // A copy, and a second search by id before the erase, so that nothing here relies on the
    // iterator staying valid across the player calls and the relic hooks.
    const LootObject entry = *it;
    Click();
    PlayerManager* player = PlayerManager::instance;
    const auto needPlayer = [&] {
        if (!player) eng::LogError("Rewards: no player to take the reward; skipped");
        return player != nullptr;
    };
    switch (entry.lootType) {
        case LootType::CARD:
            ShowCardLoots(DeckManager::GetRandomCard(OfferSize(), entry.isCertainType, entry.rarity));
            lootOpenTime = Now();
            break;
        case LootType::COIN:
            if (needPlayer()) player->GainCoinAmount(entry.amount);
            break;
        case LootType::HEAL:
            if (needPlayer()) player->Heal(entry.amount);
            break;
        case LootType::MAXHP:
            if (needPlayer()) {
                // The player's maximum normally brings its health along when it grows; a reward
                // of maximum health does not heal, so the known maximum moves with it.
                player->GainMaxHealth(entry.amount);
                // A known maximum of 80 with a reward of 5 becomes 85; a value of 0 is left at 0.
                if (player->previousMaxHealth != 0) player->previousMaxHealth += entry.amount;
                player->UpdateHealthText();
            }
            break;
        case LootType::RELIC:
            if (const auto& gain = Relics().gainRelic) gain(entry.relic);
            break;
        // The card can be dereferenced because Initialize lets no curse entry through without one.
        case LootType::CURSE:
            // The touch guard is not restarted: a curse can be taken at once.
            ShowCardLoots({*entry.curseCard});
            break;
        case LootType::BOSSRELIC:
            if (const auto& choice = Relics().bossRelicChoice) ShowBossRelicLoots(choice());
            lootOpenTime = Now();
            break;
    }
    // The entry goes even if it had no effect, such as a heal without a player or an empty offer.
    // After a card entry rewardCount may already be 0 while its choice is open; isPickingReward
    // then keeps Update from finishing.
    entries.erase(std::find_if(entries.begin(), entries.end(), [id](const LootObject& e) { return e.id == id; }));
    --rewardCount;
    Changed();
}

// ---- the card choice ----------------------------------------------------------------------

void LootManager::ShowCardLoots(std::vector<Card> cards) {
    // Every slot is emptied first, so a smaller offer leaves no card of the previous one behind.
    cardSlots.assign(kCardSlots, std::nullopt);
    if (cards.empty()) {
        eng::LogWarn("Rewards: no card to offer; the card choice is not opened");
        Changed();
        return;
    }
    isPickingReward = true;
    if (cards.size() > static_cast<size_t>(kCardSlots)) cards.resize(kCardSlots);
    skipAllowed = cards.front().type != Card::Type::HANDICAP;  // a curse must be taken
    if (cards.size() == 1) cardSlots[1] = cards[0];
    else
        for (size_t i = 0; i < cards.size(); ++i) cardSlots[i] = cards[i];
    // Runs over the slots rather than the list, so cards cut off beyond the third are not reported
    // as shown.
    for (const std::optional<Card>& card : cardSlots)
        if (card) SendAnalytics("c_custom_cardData_shown_" + WithoutSpaces(card->name));
    Changed();
}

void LootManager::OnCardPicked(int slot) {
    if (!isPickingReward || slot < 0 || slot >= kCardSlots || !cardSlots[static_cast<size_t>(slot)]) return;
    // With a choice opened at 12.0, a touch at 13.0 is still ignored and one at 13.1 counts. The
    // initial time lies so far back that the guard is already over.
    if (Now() - lootOpenTime <= kTouchGuardSeconds) return;
    Click();
    // Copied because the slots are emptied before the name is used for the analytics event.
    const Card card = *cardSlots[static_cast<size_t>(slot)];
    DeckManager::AddCardToBaseLibrary(card);
    cardSlots.assign(kCardSlots, std::nullopt);
    isPickingReward = false;
    SendAnalytics("c_custom_cardData_picked_" + WithoutSpaces(card.name));
    Changed();
}

void LootManager::HideCardLoots() {
    // A filled relicSlots means the open choice is the boss relics', which this button cannot
    // close.
    if (!isPickingReward || !skipAllowed || !relicSlots.empty()) return;
    cardSlots.assign(kCardSlots, std::nullopt);
    isPickingReward = false;
    Changed();
}

void LootManager::OnRefreshPressed() {
    if (!isPickingReward || !refreshAvailable || !relicSlots.empty()) return;
    // Spent before the advert starts, so a second press meanwhile does nothing. The callback looks
    // the overlay up through instance instead of capturing it, because the overlay or the choice
    // may be gone by the time it runs.
    refreshAvailable = false;
    Changed();
    RewardedAdvert::Current()->ShowRewarded([] {
        LootManager* self = LootManager::instance;
        if (!self || !self->isPickingReward) return;
        self->ShowCardLoots(DeckManager::GetRandomCard(OfferSize(), false, Card::Rarity::COMMON));
        self->lootOpenTime = self->Now();
    });
}

// ---- the boss-relic choice ----------------------------------------------------------------

void LootManager::ShowBossRelicLoots(std::vector<RelicType> relics) {
    if (relics.empty()) {
        eng::LogWarn("Rewards: no boss relic to offer; the choice is not opened");
        return;
    }
    relicSlots = std::move(relics);
    isPickingReward = true;
    Changed();
}

void LootManager::OnRelicPicked(int slot) {
    // relicSlots is empty unless a relic choice is open, so this range check also rejects touches
    // at other times.
    if (slot < 0 || static_cast<size_t>(slot) >= relicSlots.size()) return;
    if (Now() - lootOpenTime <= kTouchGuardSeconds) return;
    Click();
    const RelicType picked = relicSlots[static_cast<size_t>(slot)];
    if (const auto& gain = Relics().gainRelic) gain(picked);
    relicSlots.clear();
    isPickingReward = false;
    Changed();
}

// ---- the end ------------------------------------------------------------------------------

void LootManager::Update() {
    if (HasFrameWork()) Finish();
}

void LootManager::Finish() {
    // Set first because it makes HasFrameWork false, so the end runs only once.
    isBlocked = true;
    Changed();
    GameData* run = RunData::Get();
    // The step moves before the save, so the saved run already stands on the next one.
    if (run) ++run->mapStateData.currentStep;
    if (SaveLoadManager* saves = SaveLoadManager::instance) {
        saves->SaveGameData();  // the owned cards, the run and the player data
        saves->SaveSettingsData();
    }
    ObserverManager::GetInstance().PostMessage(ObserverManager::EventType::ONLOOTREWARDFINISHED,
                                               eng::Payload(this));
    // The act is written counting from 1 and the step is the one already moved on: currentAct 0, a
    // step going from 3 to 4 and difficulty 2 give "c_act1_stage4_difficulty2_completed".
    if (run)
        SendAnalytics("c_act" + std::to_string(run->currentAct + 1) + "_stage" +
                      std::to_string(run->mapStateData.currentStep) + "_difficulty" +
                      std::to_string(run->difficultyLevel) + "_completed");
    if (MasterManager* flow = MasterManager::instance) flow->UnloadScene(kScene);
}
