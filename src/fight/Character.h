#pragma once
// A combatant of a fight: the player (PlayerManager) or an enemy (Enemy) derive from this.
//
// Owns: the health pool, the armour pool (0..999, absorbs hits first), the permanent POWER
// and TOUGHNESS counters and the list of statuses. Runs the receiving side of every hit
// (target modifiers, INVINCIBLE, armour, the player's relics, health, death, events), healing,
// armour gain and reset, and the rules by which statuses are applied, stacked, blocked by a
// BARRIER and removed. What the statuses and relics change on the way is read at the named
// points of the rules files (rules/DamageTaken.h, Armour.h, Healing.h, StatusApplied.h).
// Called by: effect resolution (damage, heal, armour and status lines), the hand card (it
// previews and pre-applies CalculateDamageTaken with the card's name), enemy moves, statuses
// and relics.
// Never: decides what the attacker deals (the hand card and the enemy do), queues work of its
// own, or keeps a second status of one type.
//
// Event data on the bus: combatants travel as `Character*`, numbers as `int`.
//
// Status objects are entities of their own (the status icon): the combatant keeps plain
// pointers to them in `buffDebuffs`, the world owns them. POWER and TOUGHNESS are permanent
// counters owned by the combatant itself (no entity, never in `buffDebuffs`); their icons are
// drawn by the screen under the holder's status container.
#include "content/BuffDebuffType.h"
#include "engine/Entity.h"
#include "fight/FightCues.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CharacterBuffDebuff;

// Run statistics that the pipeline feeds (the quest counters of the run data).
enum class RunStatistic : int {
    DAMAGEDEALT = 0,   // damage of every hit the player lands, before armour
    ARMORGAINED = 1,   // armour the player gains
    POWERGAINED = 2,   // every POWER amount applied to the player (negative lowers it)
    HEALRESTORED = 3,  // every heal of the player, after its factors, before the cap
};

class Character : public eng::Component {
public:
    static constexpr int kMaxArmour = 999;

    Character();
    ~Character() override;
    Character(const Character&) = delete;
    Character& operator=(const Character&) = delete;

    // ---- state
    int baseMaxHealth = 0;
    int currentHealth = 0;
    int currentArmour = 0;
    int combatMaxHealthModifier = 0;  // this fight only
    int id = 0;                       // handed out by Initialize
    bool isPlayer = false;
    bool isDead = false;
    std::vector<CharacterBuffDebuff*> buffDebuffs;  // order of arrival, one per type
    std::unique_ptr<CharacterBuffDebuff> power;      // X may be negative
    std::unique_ptr<CharacterBuffDebuff> toughness;
    // Ids come from the session's counter (GameSession::idCounter), never reset within it.

    std::string creatureName;  // the enemy's name; "Warforged" keeps its armour at resets

    // ---- what the screen shows of it (the screen's widgets are the presentation's)
    float healthBarFillValue = 1.0f;     // the bar's slider, eases toward the health share
    float healthBarGlowFill = 1.0f;      // second fill, the exact share
    std::array<float, 3> effectOffSet{};  // where hit, heal and goop effects appear
    float effectSizeMultiplier = 1.0f;

    // ---- set-up and health
    // Takes the next id and posts the armour (with 0). The argument is the enemy's (Enemy).
    virtual void Initialize(bool decideNextIntention = false);
    int GetCurrentHealth() const { return currentHealth; }
    virtual int GetMaxHealth();  // baseMaxHealth + combatMaxHealthModifier
    void GainMaxHealth(int amount);  // current health is not changed here
    void LoseMaxHealth(int amount);  // for this fight
    void RefillHealth();
    virtual void Heal(int healAmount);

    // ---- armour
    virtual void GainArmour(int amount);  // nothing outside a fight (no board)
    int LoseArmour(int amount);           // returns the part that goes through
    void ResetArmour();
    void HardResetArmour();
    void EndOfOpponentTurn();  // named handler "EndOfOpponentTurn"
    void UpdateArmour(int amount);

    // ---- hits
    // `character` is the attacker (may be nullptr). A card's hit arrives with damageCalculated
    // set (the hand card already ran CalculateDamageTaken with its name); an enemy move's not.
    virtual void TakeDamage(int damage, Character* character, bool isDirect, bool damageCalculated = false);
    // The target's own modifiers on a hit (rules/DamageTaken.h: the attacker's difficulty extra,
    // and on a direct hit EXPOSED, GOOP and HARDSHELL). Never below 0.
    virtual int CalculateDamageTaken(int damage, Character* character, bool isDirect,
                                     const std::string& cardName = {});
    // Health loss after armour: the player's relics, health, death, events.
    virtual void LoseHealth(int damage, Character* character, bool isDirect);
    // Overridden by the player (resurrection, game over) and the enemy (death events, fading).
    // Called at once when health reaches 0, before the loss's events.
    virtual void Die(int damage) { (void)damage; }

    // ---- statuses
    // The single entry point for giving or changing a status (barriers, stacking, events).
    void ApplyBuffDebuff(BuffDebuffType buffDebuffType, int amount);
    // Creates a status from its template (nullptr when a barrier blocks it or there is no
    // template). POWER and TOUGHNESS are never created here.
    CharacterBuffDebuff* AddNewBuffDebuff(BuffDebuffType buffDebuffType, int amount, CharacterBuffDebuff* barrier);
    // The first status of the type in buffDebuffs (POWER and TOUGHNESS: use power/toughness).
    CharacterBuffDebuff* GetBuffDebuffFromType(BuffDebuffType buffDebuffType) const;
    // The status of the type wherever it lives: the counters for POWER and TOUGHNESS.
    CharacterBuffDebuff* FindStatus(BuffDebuffType buffDebuffType) const;
    bool HasBuffDebuff(BuffDebuffType buffDebuffType) const { return GetBuffDebuffFromType(buffDebuffType) != nullptr; }
    void RemoveBuffDebuff(CharacterBuffDebuff* buffDebuff);
    virtual void RemoveAllBuffDebuff();
    void RemoveAllDebuffs();  // what currently hurts, and a negative POWER

    // Reads the maximum after a change of health: the player's health follows a changed maximum
    // (PlayerManager::GetMaxHealth). The screen shows the numbers themselves.
    virtual void UpdateHealthText();

    // ---- hooks for the player and the enemy (the base does nothing or answers "no")
    // The player splits off a slime form (BRUTESLIME..ACIDICSLIME applied to it).
    virtual void Split(BuffDebuffType buffDebuff) { (void)buffDebuff; }
    // The enemy refreshes its shown intention.
    virtual void UpdateIntention() {}
    // The enemy has a next move (only those refresh their intention when INVINCIBLE arrives).
    virtual bool HasNextIntention() const { return false; }
    // The enemy's difficulty extra on its direct hits (difficulty x 0.05 x base damage).
    virtual float CalculateAdditionalDamage() { return 0.0f; }
    // The player adds to the run's statistics (run data); called on the player only.
    virtual void AddRunStatistic(RunStatistic statistic, int amount) { (void)statistic; (void)amount; }
    // The player: today's daily challenge is LESSHEAL and the run is a daily challenge.
    virtual bool IsLessHealChallengeOn() const { return false; }
    // The player: the run is inside a fight (flow state ENCOUNTER). The base asks the board.
    virtual bool IsInEncounter() const;
    // Whether the next Update would change what the rules see (an enemy's set-up or fade): while
    // one would, the clock does not jump. The player's never does.
    virtual bool HasFrameWork() const { return false; }

    // ---- lookups
    static const std::vector<Character*>& AllCharacters();  // living objects, creation order
    static Character* FindPlayer();                         // the first with isPlayer, or nullptr
    // Every living enemy with a next move refreshes its intention.
    static void RefreshEnemyIntentions();

    // A sound or effect the pipeline asks of the screen, posted on the bus with this combatant
    // (fight/FightCues.h); nothing is heard where no screen listens.
    void PlayCue(fightcues::Cue cue) const;

    // ---- engine
    void Update() override;     // health bar easing, the maximum read
    // A bar's fill moves toward its share: by clamp(dt x 3, 0, 1) of the gap, then at most
    // dt / 15 further, landing on it when closer than that (the health and the mana bars).
    static float EaseBarToward(float fill, float share, float dt);
    void OnDestroy() override;  // its statuses go with it
    const eng::HandlerTable& Handlers() const override;

protected:
    // Character's named handlers ("EndOfOpponentTurn", "UpdateIntention"), for a subclass
    // to extend: `static const auto t = Character::CharacterHandlerTable().On<&Enemy::X>("X");`
    static eng::HandlerTable CharacterHandlerTable();

private:
    void ShowApplication(BuffDebuffType type, bool beneficial) const;
    void RefreshCounter(CharacterBuffDebuff& counter);
    void DetachStatus(CharacterBuffDebuff& status);
};
