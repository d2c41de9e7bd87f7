#pragma once
// An opponent: shows the move it will make next (its intention) during the player's turn, makes
// that move in the enemy turn by resolving the move's lines with short pauses, scales its health
// and damage with the difficulty and the tuning values, and reports its death. Each enemy class
// only decides which move comes next and adds move-specific extras.
#include "combat/EnemyAttack.h"
#include "combatants/Character.h"
#include "engine/Routine.h"

#include <optional>
#include <string>
#include <vector>

class Enemy : public Character {
public:
    Enemy();
    ~Enemy() override;

    std::optional<EnemyAttack> nextAttack;      // none until the first decision
    std::optional<EnemyAttack> previousAttack;  // the move made last
    int intentionCounter = 0;
    bool isGlowing = false;
    bool previousIsGlowing = false;
    std::string intentionText;  // the shown number ("6", "6x3", or "")
    bool intentionVisible = false;

    // ---- set-up and decisions
    void Initialize(bool updateNextIntention = false) override;
    virtual void DecideNextIntention() {}
    void UpdateIntention() override;
    bool HasNextIntention() const override { return nextAttack.has_value(); }
    void RemoveIntention();

    // ---- damage of a move
    int PreCalculateDamage() const;
    int CalculateDamage() const;
    float CalculateAdditionalDamage() override;

    // ---- acting (the effect queue calls Act for the enemy's turn entry)
    void Act();
    virtual void PlayAdditionalEffects() {}
    virtual std::string GetIdleAnimString() const { return "idle"; }

    // ---- hits and death
    void TakeDamage(int damage, Character* character, bool isDirect, bool damageCalculated = false) override;
    void Die(int damage) override;

    // ---- aiming feedback
    void ActivateHighlight(bool showOutline);
    void DeActivateHighlight();

    const eng::HandlerTable& Handlers() const override;

protected:
    eng::Routine PlayCardCoroutine();
};
