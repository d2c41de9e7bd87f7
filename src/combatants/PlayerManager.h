#pragma once
// The player's combatant and the holder of everything the player carries through a run besides
// the deck: mana, the run's coins, the relics, the slime slots, the cards that licked and the
// once-per-run resurrection offer. One per loaded run (static instance); its relics persist
// between fights while its statuses and slimes are cleared at the end of every fight.
#include "combat/Card.h"
#include "combat/RelicType.h"
#include "combatants/Character.h"

#include <string>
#include <vector>

class Relic;
struct RunRecord;

class PlayerManager : public Character {
public:
    PlayerManager();
    ~PlayerManager() override;
    static PlayerManager* instance;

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
    std::string cardErrorText;         // the card-error popup's text, "" when hidden

    // ---- set-up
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

    // ---- fight start and end, armour, statuses
    void GainArmour(int amount) override;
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

    const eng::HandlerTable& Handlers() const override;
};
