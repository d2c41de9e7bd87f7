/*
 * Keeps the player's health, mana, coins, relics and slimes in step with the run data, and carries
 * the player through death and revival. Initialize loads the run's numbers and rebuilds the
 * relics; the bus then calls StartOfCombat and EndOfCombat around each fight. Coins live only in
 * the run data, while relics are entities of their own, held as raw pointers beside guarding
 * references. Die chooses between the feather, the popup and the final death, and the popup's two
 * buttons lead either back into Die or through an advert to Resurrect.
 */
#include "fight/PlayerManager.h"
#include "engine/InstancePointers.h"

#include "core/GameSession.h"
#include "core/ObserverManager.h"
#include "core/RewardedAdvert.h"
#include "core/RunData.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "fight/BoardManager.h"
#include "fight/CharacterBuffDebuff.h"
#include "fight/EffectLines.h"
#include "fight/FightCues.h"
#include "fight/FightSession.h"
#include "fight/GameManager.h"
#include "fight/PlayerRelics.h"
#include "fight/Relic.h"
#include "fight/RelicFactory.h"
#include "fight/rules/Mana.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

thread_local PlayerManager* PlayerManager::instance = nullptr;
// The constant exists only for its initialiser, which registers a callback that sets the static
// pointer back to null.
[[maybe_unused]] const bool kPlayerManagerCleared = eng::InstancePointers::Register([] { PlayerManager::instance = nullptr; });

namespace {

using Event = ObserverManager::EventType;

void Post(const ObserverManager::EventKey& key, const eng::Payload& data = {}) {
    ObserverManager::GetInstance().PostMessage(key, data);
}

// The fight's relic questions answered from the player's own relic list.
class HeldRelics final : public PlayerRelics {
public:
    explicit HeldRelics(const PlayerManager& player) : player_(player) {}
    bool Has(RelicType type) const override { return player_.GetRelicFromType(type) != nullptr; }
    int GetX(RelicType type) const override {
        const Relic* relic = player_.GetRelicFromType(type);
        return relic ? relic->X : 0;
    }
    void Proc(RelicType type) override {
        if (Relic* relic = player_.GetRelicFromType(type)) relic->Proc();
    }

private:
    const PlayerManager& player_;
};

// Without a current engine there is no clock to set, so the call does nothing.
void SetTimeScale(float scale) {
    if (eng::Engine::HasCurrent()) eng::E().clock.timeScale = scale;
}

}  // namespace

// ---- creation -----------------------------------------------------------------------

PlayerManager::PlayerManager() : heldRelics_(std::make_unique<HeldRelics>(*this)) {
    isPlayer = true;
    instance = this;
    // From here on the fight's relic questions reach this player's list; the set only refers back
    // to the player, so it must not outlive it.
    PlayerRelics::SetCurrent(heldRelics_.get());
}

PlayerManager::~PlayerManager() {
    // Both checks compare with this player's own objects first, so destroying an old player leaves
    // a newer one's relic set and instance pointer in place.
    if (PlayerRelics::Current() == heldRelics_.get()) PlayerRelics::SetCurrent(nullptr);
    if (instance == this) instance = nullptr;
}

PlayerManager& CreatePlayer(const std::string& sceneName) {
    eng::Entity& entity = eng::E().world.Create("Player", sceneName);
    eng::ScreenObject& figure = entity.Screen();
    figure.position = {270.0f, 1180.0f};
    figure.size = {260.0f, 300.0f};
    PlayerManager& player = entity.Add<PlayerManager>();
    player.Initialize();
    return player;
}

void PlayerManager::Initialize(bool decideNextIntention) {
    (void)decideNextIntention;
    isInitialized = true;
    auto& bus = ObserverManager::GetInstance();
    bus.Subscribe<&Character::EndOfOpponentTurn>(ObserverManager::Key(Event::ENDOFENEMYTURN), GetEntity());
    bus.Subscribe<&PlayerManager::StartOfCombat>(ObserverManager::Key(Event::STARTOFCOMBAT), GetEntity());
    bus.Subscribe<&PlayerManager::EndOfCombat>(ObserverManager::Key(Event::ENDOFCOMBAT), GetEntity());

    GameData* run = RunData::Get();
    if (run) {
        // The base maximums come before the relics and the health below, because GetMaxHealth
        // works from baseMaxHealth.
        baseMaxMana = run->maxMana;
        baseMaxHealth = run->maxHp;
        playerClass = run->playerClass;
    } else {
        eng::LogWarn("the player is set up without run data: it keeps its own numbers");
    }

    // The saved relics are re-created in order; a second set-up does not double them.
    DestroyRelics();
    if (run)
        for (const RelicData& saved : run->relicDataList) AddRelic(saved.relicType, saved.X, false);

    adShowing = false;
    // The health goes into a local first, since GetMaxHealth may itself shift currentHealth when
    // the maximum has changed; the assignment after it overwrites such a shift.
    const int savedHealth = run ? run->currentHp : currentHealth;
    currentHealth = std::min(savedHealth, GetMaxHealth());
    Character::Initialize(false);
}

// ---- health -------------------------------------------------------------------------

int PlayerManager::GetMaxHealth() {
    // A getter with a side effect: it compares the maximum with the one seen at the last call and
    // moves current health along. With 50 health, a rise from 80 to 90 gives 60; falling back to
    // 80 leaves 60, as a fall only caps. The first call finds previousMaxHealth at 0 and just
    // records the maximum, so loading grants no health.
    const int m = baseMaxHealth + combatMaxHealthModifier;
    if (m != previousMaxHealth && previousMaxHealth != 0) {
        if (m > previousMaxHealth)
            currentHealth = std::min(currentHealth + (m - previousMaxHealth), m);
        else
            currentHealth = std::min(currentHealth, m);
    }
    previousMaxHealth = m;
    return m;
}

// ---- mana ---------------------------------------------------------------------------

void PlayerManager::GainMana(int amount) { currentMana += amount; }

bool PlayerManager::TryUseMana(int manaCost) {
    // The cost is recorded before the check, so a refused card also changes it. With 3 mana a cost
    // of 3 is paid and leaves 0, while a cost of 4 returns false and leaves the mana alone.
    lastUsedCardsManaCost = manaCost;
    if (currentMana - manaCost < 0) return false;
    currentMana -= manaCost;
    return true;
}

void PlayerManager::RefillMana() { currentMana = rules::Mana::Refill(currentMana, baseMaxMana); }

// ---- coins --------------------------------------------------------------------------

int PlayerManager::GetCoinAmount() const { return RunData::Get() ? RunData::Get()->coin : 0; }

void PlayerManager::GainCoinAmount(int amount) {
    GameData* run = RunData::Get();
    if (!run) {
        eng::LogWarn("{} coins gained without a run: nothing to add them to", amount);
        return;
    }
    run->coin += amount;
    Post(ObserverManager::Key(Event::ONJADEAMOUNTCHANGED));
}

// Returns what was really taken, which may be less than asked: holding 30 coins, a request for 50
// takes 30 and a request for -5 takes 0. The change event is posted even when nothing was taken;
// without a run the answer is 0 and no event goes out.
int PlayerManager::LoseCoin(int amount) {
    GameData* run = RunData::Get();
    if (!run) return 0;
    // Never more than is held (a thief cannot drive the coins below 0), never a gain.
    const int taken = std::clamp(amount, 0, std::max(0, run->coin));
    run->coin -= taken;
    Post(ObserverManager::Key(Event::ONJADEAMOUNTCHANGED));
    return taken;
}

// ---- relics -------------------------------------------------------------------------

void PlayerManager::GainRelic(RelicType relicType, int X) { AddRelic(relicType, X, true); }

void PlayerManager::AddRelic(RelicType relicType, int X, bool collected) {
    if (relicType == RelicType::NULL_RELIC || relicType == RelicType::NONE) {
        eng::LogWarn("GainRelic: {} is not a relic; nothing gained", RelicTypeName(relicType));
        return;
    }
    eng::World& world = GetEntity().GetWorld();
    // No scene: the relic outlives the fight scenes and goes with the player.
    eng::Entity& entity = world.Create("Relic " + std::string(RelicTypeName(relicType)));
    Relic& relic = RelicFactory::Create(relicType, entity);
    // The counter is set after the factory has built the relic, so code that runs during creation
    // does not see the saved X yet; the hook below is called once it is in place.
    relic.X = X;

    // The two lists grow together and are cleared together, because GetRelicFromType pairs them by
    // index.
    relics.push_back(&relic);
    relicRefs_.push_back(eng::EntityRef(&entity));

    if (collected && RunData::Get()) RunData::Get()->questDataFromRun.collectedRelicCount += 1;
    // This hook also runs for saved relics re-created by Initialize; only the quest count above is
    // limited to newly collected ones.
    if (const auto& hook = FightSession::Current().hooks.onRelicGained) hook(relicType);
}

Relic* PlayerManager::GetRelicFromType(RelicType relicType) const {
    // The reference is tested before the raw pointer is followed, since a relic whose entity is
    // gone still has its pointer in the list. With several relics of one type, the one gained
    // first is returned.
    for (size_t i = 0; i < relics.size(); ++i)
        if (i < relicRefs_.size() && relicRefs_[i] && relics[i]->type == relicType) return relics[i];
    return nullptr;
}

void PlayerManager::DestroyRelics() {
    // An entity that is already gone yields null here and is skipped, so the lists can be emptied
    // whatever has happened to the relics.
    for (const eng::EntityRef& ref : relicRefs_)
        if (eng::Entity* e = ref.Get()) e->GetWorld().Destroy(*e);
    relics.clear();
    relicRefs_.clear();
}

// ---- slimes and lick ----------------------------------------------------------------

void PlayerManager::Split(BuffDebuffType buffDebuff) {
    // With all three slots taken, the oldest slime is absorbed to make room, so its reward is
    // applied before the new slime is created.
    if (slimes.size() > 2) Absorb();
    CharacterBuffDebuff* slime = AddNewBuffDebuff(buffDebuff, 0, nullptr);
    if (!slime) return;  // no template: logged where it was refused
    // Slimes live in the slots, not in the status list.
    std::erase(buffDebuffs, slime);
    // New slimes go in at the front; Absorb relies on this order when it takes the last one as the
    // oldest.
    slimes.insert(slimes.begin(), slime);
}

void PlayerManager::Absorb() {
    if (slimes.empty()) return;
    CharacterBuffDebuff* oldest = slimes.back();
    // The slot is freed before the rewards and the event, so whatever reacts to them no longer
    // finds this slime in the list. The object itself must stay until the end, because its type is
    // still read below.
    slimes.pop_back();
    if (oldest->type == BuffDebuffType::DEVOURERSLIME) {
        ApplyBuffDebuff(BuffDebuffType::POWER, 2);
        Heal(10);
    } else {
        ApplyBuffDebuff(BuffDebuffType::POWER, 1);
    }
    // The cast makes the payload a Character pointer, the type a receiver has to ask for; a
    // PlayerManager pointer would be a different payload type.
    Post(ObserverManager::Key(Event::ONABSORB), static_cast<Character*>(this));
    if (BoardManager::instance) BoardManager::instance->absorbCount += 1;
    DestroySlime(oldest);
}

void PlayerManager::AbsorbAll() {
    // The count is fixed up front, so a slime gained while absorbing does not lengthen the loop;
    // if slimes run out early, Absorb returns at once.
    const size_t count = slimes.size();
    for (size_t i = 0; i < count; ++i) Absorb();
}

void PlayerManager::DestroySlime(CharacterBuffDebuff* slime) {
    if (!slime) return;
    // OnRemoved runs while the slime still knows its character; the link is cut only afterwards,
    // before the entity is destroyed.
    slime->OnRemoved();
    slime->character = nullptr;
    if (eng::Engine::HasCurrent()) slime->GetEntity().GetWorld().Destroy(slime->GetEntity());
}

void PlayerManager::Lick(const Card* cardOrigin) {
    if (BoardManager* board = BoardManager::instance) {
        // The GOOP goes to the front of the effect queue rather than being applied here, and is
        // left out when there is no board. The event and the counting below happen either way.
        board->ResolveEffects({lines::Buff(BuffDebuffType::GOOP, 4).On(lines::RandomEnemy)}, {.place = QueuePlace::FRONT});
    }
    Post(ObserverManager::Key(Event::ONLICK), static_cast<Character*>(this));
    // The count rises after the event is posted, so a handler that runs inside PostMessage reads
    // the number without this lick.
    lickCount += 1;
    if (cardOrigin) {
        // Cards are told apart by name alone: three licks from cards of the same name raise
        // lickCount by 3 but leave one entry. The list holds copies, so it does not depend on the
        // original card staying alive.
        const bool known = std::any_of(lickCardList.begin(), lickCardList.end(),
                                       [&](const Card& c) { return c.name == cardOrigin->name; });
        if (!known) lickCardList.push_back(cardOrigin->Copy());
    }
}

int PlayerManager::GetUniqueDebuffCount() const {
    int count = static_cast<int>(
        std::count_if(buffDebuffs.begin(), buffDebuffs.end(), [](const CharacterBuffDebuff* s) { return s->isDebuff; }));
    // Power and toughness are kept apart from the flagged statuses and count as debuffs only below
    // 0. Two flagged statuses with power at -2 and toughness at 1 give 3; the size of a status
    // does not matter.
    if (power->X < 0) ++count;
    if (toughness->X < 0) ++count;
    return count;
}

// ---- fight start and end ------------------------------------------------------------

void PlayerManager::RemoveAllBuffDebuff() {
    Character::RemoveAllBuffDebuff();
    std::vector<CharacterBuffDebuff*> all;
    // The swap empties the slots before any OnRemoved call, so a change to `slimes` from there
    // cannot disturb the loop. Slimes cleared this way give no absorb reward.
    all.swap(slimes);
    for (CharacterBuffDebuff* slime : all) DestroySlime(slime);
}

void PlayerManager::StartOfCombat() {
    lickCount = 0;
    lickCardList.clear();
    // At most one of the two challenges takes effect, with WEAK checked first. Its statuses are
    // applied directly, while the DECAY damage goes through the effect queue and needs a board.
    if (RunData::ChallengeOn(DailyChallangeData::WEAK)) {
        ApplyBuffDebuff(BuffDebuffType::WEAK, 2);
        ApplyBuffDebuff(BuffDebuffType::EXPOSED, 2);
    } else if (RunData::ChallengeOn(DailyChallangeData::DECAY)) {
        if (BoardManager* board = BoardManager::instance) {
            board->ResolveEffects({lines::Damage(3).Self()}, {.place = QueuePlace::FRONT});
        }
    }
}

void PlayerManager::EndOfCombat() {
    // Health keeps its share of the maximum as the fight's changes to the maximum go, worked out
    // in whole numbers so that an unchanged maximum leaves it exactly as it was.
    const int maxBefore = GetMaxHealth();
    // Saved before the second GetMaxHealth call, which may cap currentHealth and so spoil the
    // share. It is 64 bits wide so that the product below cannot overflow. With 50 health, a base
    // maximum of 80 and a modifier of 20, the result is 50 * 80 / 100 = 40; fractions are dropped,
    // so 33 health becomes 26.
    const int64_t healthBefore = currentHealth;
    combatMaxHealthModifier = 0;
    const int maxAfter = GetMaxHealth();
    currentHealth = maxBefore > 0 ? static_cast<int>(healthBefore * maxAfter / maxBefore) : 0;
    currentMana = 0;
    UpdateHealthText();
}

// ---- death and resurrection ---------------------------------------------------------

void PlayerManager::Die(int damage) {
    currentHealth = 0;
    isDead = true;
    // The feather is asked first, so while its counter is 0 it saves the player without using up
    // the run's resurrection offer.
    if (Relic* feather = GetRelicFromType(RelicType::PHOENIXSFEATHER); feather && feather->X == 0) {
        feather->Proc();  // the feather brings the player back and marks itself used
        isDead = false;
        return;
    }
    GameData* run = RunData::Get();
    // The popup opens only while the run's offer is unused; the final death then waits for a
    // button. Without run data there is no offer and the death is final at once.
    if (run && !run->isResurrected) {
        OpenDeathPopup(damage);
        return;
    }
    eng::LogInfo("the player died for good");
    Post(ObserverManager::Key(Event::ONPLAYERDEATH, id));
    if (const auto& hook = FightSession::Current().hooks.onFinalDeath) hook();
}

void PlayerManager::OpenDeathPopup(int dmg) {
    if (BoardManager::instance) fightcues::Post(fightcues::Cue::SETHANDVISIBLE, false);
    // Kept so that OnGiveUpPressed can pass the same damage to Die again.
    deathDamage = dmg;
    SetTimeScale(0.0f);
    deathPopupOpen = true;
    resurrectionPanelAlpha = 0.0f;
}

void PlayerManager::OnGiveUpPressed() {
    if (!deathPopupOpen) return;
    fightcues::Post(fightcues::Cue::BUTTONCLICKSOUND);
    deathPopupOpen = false;
    SetTimeScale(1.0f);
    // Marking the offer as used makes the Die call below go past the popup; otherwise it would
    // open again.
    if (RunData::Get()) RunData::Get()->isResurrected = true;
    if (IsInEncounter()) {
        // Nothing may hurt the player while the run ends (a dead combatant takes no status).
        isDead = false;
        ApplyBuffDebuff(BuffDebuffType::INVINCIBLE, 1);
    }
    Die(deathDamage);
}

void PlayerManager::OnResPressed() {
    // A second press while an advert is showing is ignored, so that only one is requested at a
    // time.
    if (!deathPopupOpen || adShowing) return;
    fightcues::Post(fightcues::Cue::BUTTONCLICKSOUND);
    ShowRewardedAdIfAvailable();
}

bool PlayerManager::ShowRewardedAdIfAvailable() {
    RewardedAdvert* adverts = RewardedAdvert::Current();
    if (!adverts->IsRewardedAdAvailable()) return false;
    adShowing = true;
    // The callback holds a reference to the entity instead of `this`, because the player may be
    // destroyed before the advert ends; in that case it does nothing.
    const eng::EntityRef self(&GetEntity());
    adverts->ShowRewarded([self] {
        eng::Entity* entity = self.Get();
        PlayerManager* player = entity ? entity->Get<PlayerManager>() : nullptr;
        if (!player) return;
        // Health and game time come back first; RewardedAdResurrectionFinished then closes the
        // popup and spends the offer, which Resurrect itself does not do.
        player->Resurrect(0.33f);
        player->RewardedAdResurrectionFinished();
    });
    return true;
}

void PlayerManager::RewardedAdResurrectionFinished() {
    deathPopupOpen = false;
    adShowing = false;
    if (RunData::Get()) RunData::Get()->isResurrected = true;
    if (BoardManager::instance) fightcues::Post(fightcues::Cue::SETHANDVISIBLE, true);
}

void PlayerManager::Resurrect(float percentage) {
    SetTimeScale(1.0f);
    isDead = false;
    // `percentage` is a share from 0 to 1 of the base maximum, without the fight's modifier, and
    // fractions are dropped: 0.33 of 80 asks for 26 health.
    Heal(static_cast<int>(static_cast<float>(baseMaxHealth) * percentage));
    // isDead has to be false by now, as a dead combatant takes no status. A revival outside the
    // enemy turn grants no INVINCIBLE.
    if (GameManager::instance && GameManager::instance->currentState == GameState::ENEMYTURN)
        ApplyBuffDebuff(BuffDebuffType::INVINCIBLE, 1);
}

// ---- the run's side -----------------------------------------------------------------

void PlayerManager::AddRunStatistic(RunStatistic statistic, int amount) {
    GameData* run = RunData::Get();
    if (!run) return;
    switch (statistic) {
        case RunStatistic::DAMAGEDEALT: run->questDataFromRun.damageDealt += amount; break;
        case RunStatistic::ARMORGAINED: run->questDataFromRun.armorGained += amount; break;
        case RunStatistic::POWERGAINED: run->questDataFromRun.powerGained += amount; break;
        case RunStatistic::HEALRESTORED: run->questDataFromRun.healRestored += amount; break;
    }
}

bool PlayerManager::IsLessHealChallengeOn() const { return RunData::ChallengeOn(DailyChallangeData::LESSHEAL); }

bool PlayerManager::IsInEncounter() const {
    const FightHooks& hooks = FightSession::Current().hooks;
    // The session's hook, when set, replaces the base class's answer entirely.
    return hooks.isInEncounter ? hooks.isInEncounter() : Character::IsInEncounter();
}

// ---- engine -------------------------------------------------------------------------

void PlayerManager::Update() {
    Character::Update();
    // A base maximum of 0 skips the bar and so avoids a division by zero.
    if (BoardManager::instance && baseMaxMana != 0) {
        // Mana above the maximum still shows a full bar: 5 of 3 gives 1. The glow jumps to the
        // share at once while the bar eases after it.
        const float share = std::min(1.0f, static_cast<float>(currentMana) / static_cast<float>(baseMaxMana));
        const float dt = eng::Engine::HasCurrent() ? eng::E().clock.deltaTime : 0.0f;
        if (manaBarFillValue != share) manaBarFillValue = EaseBarToward(manaBarFillValue, share, dt);
        manaBarGlowFill = share;
    }
    // Uses unscaled time because the popup has set the time scale to 0; at 4 per second the fade
    // takes a quarter of a second.
    if (deathPopupOpen && resurrectionPanelAlpha < 1.0f && eng::Engine::HasCurrent())
        resurrectionPanelAlpha = std::min(1.0f, resurrectionPanelAlpha + 4.0f * eng::E().clock.unscaledDeltaTime);
}

void PlayerManager::OnDestroy() {
    // The relic entities belong to no scene, so unloading one would not remove them; they are
    // destroyed here by hand.
    DestroyRelics();
    Character::OnDestroy();
}

const eng::HandlerTable& PlayerManager::Handlers() const {
    // Built on the first call and shared from then on; it adds the two fight handlers to those of
    // Character.
    static const eng::HandlerTable table = CharacterHandlerTable()
                                               .On<&PlayerManager::StartOfCombat>("StartOfCombat")
                                               .On<&PlayerManager::EndOfCombat>("EndOfCombat");
    return table;
}
