#pragma once
// The player's combatant and the holder of everything the player carries through a run besides
// the deck: mana, the run's coins, the relics, the slime slots, the cards that licked and the
// once-per-run resurrection offer. One per loaded run (static instance); its relics persist
// between fights while its statuses and slimes are cleared at the end of every fight.
//
// Owns: mana, the relic entities (no scene: they outlive fight scenes, and go with the player),
// the slime slots, the lick list, the death popup state. Reads and writes the run's numbers
// (RunData::Get()): maximum health and mana, class, coins, the resurrection offer.
// Called by: the turn flow (RefillMana, fight start and end through the bus), the effect
// queue (mana, Absorb, statuses, health), hand cards (TryUseMana, card errors), rewards, shop,
// rest site and events (coins, relics, maximum health).
// Never: decides what a card costs or which relic drops; changes the fight from an event
// handler other than through the effect queue (Lick, the DECAY challenge).
//
// While it exists it answers the fight's relic questions (PlayerRelics::Current()).
#include "content/Card.h"
#include "content/RelicType.h"
#include "fight/Character.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class PlayerRelics;
class Relic;
class GameData;

class PlayerManager : public Character {
public:
    PlayerManager();
    ~PlayerManager() override;
    static thread_local PlayerManager* instance;

    static constexpr int kSlimeSlots = 3;

    int baseMaxMana = 0;
    int currentMana = 0;               // may exceed baseMaxMana: gains are not capped
    int lastUsedCardsManaCost = 0;     // the cost passed to the last TryUseMana; "X" repeats read it
    std::vector<Relic*> relics;        // in order of gain (relic entities are owned by the world)
    int previousMaxHealth = 0;
    Card::Class playerClass = Card::Class::SLIME;
    std::vector<CharacterBuffDebuff*> slimes;  // up to 3 slime forms, newest first
    int lickCount = 0;
    std::vector<Card> lickCardList;    // distinct (by name) cards that licked this fight
    int deathDamage = 0;
    bool adShowing = false;
    bool isInitialized = false;
    bool deathPopupOpen = false;       // the resurrection panel is shown
    float resurrectionPanelAlpha = 0.0f;  // fades in on real time while the game is paused
    std::string cardErrorText;         // the card-error popup's text, "" when hidden

    // The mana bar: eases toward the share of mana left like the health bar.
    float manaBarFillValue = 0.0f;
    float manaBarGlowFill = 0.0f;

    // The flow's hooks (onFinalDeath, onRelicGained) are the session's (FightHooks); the hand's
    // visibility under the death popup, the click sounds and the armour flash are the screen's,
    // from the bus (fight/FightCues.h).

    // ---- set-up
    // Takes the run's numbers from RunData::Get(), re-creates the saved relics and takes
    // the next id.
    void Initialize(bool decideNextIntention = false) override;
    Card::Class GetClass() const { return playerClass; }

    // ---- health (the maximum moves current health along)
    int GetMaxHealth() override;
    int GetBaseMaxHealth() const { return baseMaxHealth; }

    // ---- mana
    int GetBaseMaxMana() const { return baseMaxMana; }
    int GetMaxMana() const { return baseMaxMana; }
    int GetCurrentMana() const { return currentMana; }
    void GainMana(int amount);
    bool TryUseMana(int manaCost);
    void RefillMana();

    // ---- coins (kept in the run data)
    int GetCoinAmount() const;
    void GainCoinAmount(int amount);
    int LoseCoin(int amount);

    // ---- relics
    void GainRelic(RelicType relicType, int X);
    Relic* GetRelicFromType(RelicType relicType) const;

    // ---- slimes and lick
    void Split(BuffDebuffType buffDebuff) override;
    void Absorb();
    void AbsorbAll();
    void Lick(const Card* cardOrigin);
    int GetUniqueDebuffCount() const;

    // ---- fight start and end, statuses
    void RemoveAllBuffDebuff() override;
    void StartOfCombat();
    void EndOfCombat();

    // ---- death and resurrection
    void Die(int damage) override;
    void OpenDeathPopup(int dmg);
    void OnGiveUpPressed();
    void OnResPressed();
    bool ShowRewardedAdIfAvailable();
    void RewardedAdResurrectionFinished();
    void Resurrect(float percentage);

    // ---- card errors
    void ShowCardError(const std::string& text) { cardErrorText = text; }
    void HideCardError() { cardErrorText.clear(); }

    // ---- the run's side of the combatant hooks
    void AddRunStatistic(RunStatistic statistic, int amount) override;
    bool IsLessHealChallengeOn() const override;
    bool IsInEncounter() const override;

    // ---- engine
    void Update() override;     // health and mana bars, death popup fade
    void OnDestroy() override;  // the relics go with the player
    const eng::HandlerTable& Handlers() const override;

private:
    // Adds a relic; `collected` counts it for the run's quests (not when a saved relic is
    // re-created on loading the run).
    void AddRelic(RelicType relicType, int X, bool collected);
    void DestroyRelics();
    void DestroySlime(CharacterBuffDebuff* slime);

    std::vector<eng::EntityRef> relicRefs_;  // guards `relics`, index for index
    std::unique_ptr<PlayerRelics> heldRelics_;
};

// Creates the player's entity ("Player") in the scene with its screen object and initialises it
// from the run's numbers (RunData::Get()).
PlayerManager& CreatePlayer(const std::string& sceneName = "PlayerScene");
