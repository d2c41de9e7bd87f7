#pragma once
// An opponent: shows the move it will make next (its intention) during the player's turn, makes
// that move in the enemy turn by resolving the move's lines with short pauses, scales its health
// and damage with the difficulty and the tuning values, and reports its death. Each enemy class
// only decides which move comes next and adds move-specific extras.
//
// Owns: its moves (copied from its definition, assets/Enemies), the intention shown, its
// figure's feedback (hit shake, aimed-at pulse, fades). Joins the board's enemyList when it
// is set up and leaves it when it dies.
// Called by: the effect queue (Act, for its turn entry), the bus (named handlers
// "EndOfOpponentTurn", "DecideNextIntention", "UpdateIntention"), hits of cards and statuses
// (TakeDamage), the hand card's aiming (ActivateHighlight).
// Never: changes the fight outside its move's resolution, its set-up statuses and its death;
// draws from any stream but Enemy (decisions, health, animation offset) and EnemyCombat
// (RANDOM targets of its lines).
//
// Random draws at set-up, in order: the health draw, the draws of the first decision (when the
// class draws), the animation offset (with a figure only).
#include "content/Card.h"
#include "content/EnemyAttack.h"
#include "engine/Routine.h"
#include "engine/ScreenObject.h"  // eng::Vec2
#include "fight/Character.h"
#include "fight/FightLayout.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace eng {
class SkeletonAnimation;
}
struct EnemyDefinition;
struct TargetRules;

// One per-encounter link of an enemy (assets/Encounters): a flag, a number or another enemy
// of the same encounter.
struct EnemyLink {
    enum class Kind { FLAG, NUMBER, ENEMY };
    std::string key;
    Kind kind = Kind::FLAG;
    bool flag = false;
    float number = 0.0f;
    class Enemy* enemy = nullptr;
};

class Enemy : public Character {
public:
    Enemy();
    ~Enemy() override;

    std::optional<EnemyAttack> nextAttack;      // none until the first decision
    std::optional<EnemyAttack> previousAttack;  // the move made last
    int intentionCounter = 0;
    bool isGlowing = false;
    bool previousIsGlowing = false;
    float relativeTime = 0.0f;  // when the aimed-at pulse began (scaled time)
    // The shown intention: the damage the move's first line would do to the player now (none
    // when the move does not start with a hit), and its repeat count as written ("" for one).
    std::optional<int> intentionDamage;
    std::string intentionRepeat;
    bool intentionVisible = false;
    int intentionIcon = -1;     // index of the board's intention icon (the move's intention type)

    int baseHealth = 0;              // the definition's base health, before the scaling
    std::string definitionName;      // the asset it was made from
    eng::SkeletonAnimation* figure = nullptr;  // the animated figure; nullptr when it has none
    float damageAnimationStartTime = 0.0f;
    bool pingPong = false;
    static constexpr std::array<float, 3> kNoPosition{0.0f, 0.0f, -999.0f};
    std::array<float, 3> animationStartingPos = kNoPosition;  // the figure's rest for the hit shake
    float figureAlpha = 1.0f;        // fades in when summoned, out after death
    // Where it stands for the whole fight; aiming picks the living enemy whose x is nearest the pointer.
    FightLayout::EnemySlot slot;

    // ---- definition: the class names its move fields and status-card fields
    struct Fields {
        std::vector<std::pair<std::string, EnemyAttack*>> moves;
        std::vector<std::pair<std::string, std::optional<Card>*>> cards;
    };
    virtual void DescribeFields(Fields& fields) { (void)fields; }
    // Takes the base numbers and every declared move from the definition. False (logged with
    // the asset name) when a declared move is missing: the enemy cannot be made.
    bool ApplyDefinition(const EnemyDefinition& definition);
    // A per-encounter link; false when the class has no such link (the caller logs it).
    virtual bool ApplyLink(const EnemyLink& link) { (void)link; return false; }

    // ---- set-up and decisions
    // The set-up hook, run on the enemy's first frame. A class calls this first and then adds
    // its starting statuses.
    virtual void SetUp();
    // Health scaling, subscriptions, the first decision (outside the enemy turn), joining the
    // board. Nothing when the enemy is already set up.
    void Initialize(bool updateNextIntention = false) override;
    virtual void DecideNextIntention() {}
    void UpdateIntention() override;
    bool HasNextIntention() const override { return nextAttack.has_value(); }
    void RemoveIntention();
    // The intention's number as shown: "6", "6x3", or "" without a hit.
    std::string IntentionNumberText() const;

    // ---- damage of a move
    // The attacker's side of the next move (rules/DamageDealt.h: INVINCIBLE, POWER, WEAK,
    // DIAMONDBODY, the tuning multiplier); CalculateDamage adds the difficulty scaling.
    int PreCalculateDamage() const;
    int CalculateDamage() const;
    float CalculateAdditionalDamage() override;
    // The health of a definition with drawn base h1, after the difficulty growth, the tuning
    // multiplier and the BULKY challenge.
    static int ScaledHealth(int h1, int difficulty, float hpMultiplier, bool bulky);

    // ---- acting (the effect queue calls Act for the enemy's turn entry)
    void Act();
    // Starts the move's animation; returns how long the resolution waits for it (0 without a
    // figure or for an interrupted move).
    virtual float StartAnimation();
    virtual void PlayAdditionalEffects() {}
    virtual std::string GetIdleAnimString() const { return "idle"; }

    // ---- hits and death
    void TakeDamage(int damage, Character* character, bool isDirect, bool damageCalculated = false) override;
    void Die(int damage) override;
    // Its move is broken off (a HARDSHELL that breaks); enemies that can be interrupted override it.
    virtual void GetInterrupted() {}

    // ---- summons: a new enemy of the class and definition under the same scene, at a canvas
    // position, faded in and given MINION 0; initialised at once or on its first frame.
    Enemy* Summon(const std::string& className, const std::string& definition, eng::Vec2 position,
                  bool initializeNow);
    void StartFadeIn();

    // ---- aiming feedback
    void ActivateHighlight(bool showOutline);
    void DeActivateHighlight();

    // ---- long-press information: six panels, the intention of the next move first, then the
    // first five of its statuses followed by POWER and TOUGHNESS (a counter at 0 or below
    // leaves its panel hidden).
    struct InfoPanel {
        bool visible = false;
        bool isIntention = false;
        EnemyAttack::IntentionType intention = EnemyAttack::IntentionType::ATTACK;
        const CharacterBuffDebuff* status = nullptr;
    };
    static constexpr int kInfoPanels = 6;
    std::array<InfoPanel, kInfoPanels> InformationPanels() const;
    // Hands the panels to the board's information group (the fight screen installs it).
    void Show6BuffDebuff();

    // ---- engine
    // Set-up on the first frame, bars, pulse, fades; with none of them under way it rests out of
    // the frame step until a change it shows (health, the aim's pulse, death, a fade-in) wakes it.
    void Update() override;
    void UpdateHealthText() override;  // also wakes the bar
    // Whether the next Update would change what the rules see (its set-up, a fade that ends
    // the enemy): while it does the clock does not jump.
    bool HasFrameWork() const override;
    const eng::HandlerTable& Handlers() const override;

    // The move being made or shown is this field (extras test which move it is).
    bool IsNextMove(const EnemyAttack& move) const { return nextMove_ == &move; }
    bool WasPreviousMove(const EnemyAttack& move) const { return previousMove_ == &move; }

protected:
    // Shows `move` (a field of the class) as the next move.
    void SetNextAttack(EnemyAttack& move);
    // The patterns' counter: "on c" reads and then raises it, "on n" raises it first.
    int CounterOnC() { return intentionCounter++; }
    int CounterOnN() { return ++intentionCounter; }
    // Adds one copy of a status card to the player's discard pile (logged when the class's
    // definition named no card).
    void AddStatusCard(const std::optional<Card>& card, const std::string& fieldName);

    // Whom the lines of `move` hit (SELF is this enemy, PICKEDTARGET the player).
    TargetRules MoveTargets(const EnemyAttack& move);
    eng::Routine ActRoutine();
    eng::Routine PlayCardCoroutine();
    eng::Routine HitShake();

private:
    bool setUpDone_ = false;
    // The fade after death, worked out on its first frame: the enemy goes at `end`.
    struct DeathFade {
        float from = 1.0f;
        float step = 0.0f;
        int64_t start = 0;
        int64_t end = 0;
    };
    std::optional<DeathFade> deathFade_;
    void FadeAfterDeath(float dt);
    bool HasViewWork();  // whether the next Update would change anything
    bool initialized_ = false;
    bool dying_ = false;
    bool fadingIn_ = false;
    const EnemyAttack* nextMove_ = nullptr;
    const EnemyAttack* previousMove_ = nullptr;
};
