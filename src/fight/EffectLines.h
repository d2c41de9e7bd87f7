#pragma once
// Builders of effect lines: one line of a reaction, a rule or a test is one expression.
//     Damage(6).On(Holder)           6 damage to the item's target (the holder of a status)
//     Buff(BuffDebuffType::POWER, 2) 2 POWER to the player (the default target is SELF)
//     Armour(5).Self().Repeat(2)
//     Custom("SLAM").On(NoTarget)
//     Draw().Cost("0").Depleting()
// A builder turns into a CardEffect wherever one is expected, so a list of lines reads
// {Damage(3).On(AllEnemies), Heal(2)}. Amounts and repeats take a number or a value expression
// ("{POWER}*3"). The builders only fill in fields; what a line does is the effect queue's.
#include "content/CardEffect.h"

#include <string>
#include <utility>

namespace lines {

using Effect = CardEffect::EffectType;
using Target = CardEffect::TargetType;

// Whom a line hits (the target types under the names a reaction reads best with).
inline constexpr Target Self = Target::SELF;
inline constexpr Target Holder = Target::PICKEDTARGET;  // the item's target: a status's holder, a card's pick
inline constexpr Target Picked = Target::PICKEDTARGET;
inline constexpr Target AllEnemies = Target::AOE;
inline constexpr Target RandomEnemy = Target::RANDOM;
inline constexpr Target SameRandomEnemy = Target::SAMERANDOM;
inline constexpr Target NoTarget = Target::NONE;

class Line {
public:
    explicit Line(Effect effect) { line_.effectType = effect; }

    Line& On(Target target) {
        line_.targetType = target;
        return *this;
    }
    Line& Self() { return On(Target::SELF); }
    Line& Value(std::string amount) {
        line_.value = std::move(amount);
        return *this;
    }
    Line& Value(int amount) { return Value(std::to_string(amount)); }
    Line& Repeat(std::string times) {
        line_.repeatAmount = std::move(times);
        return *this;
    }
    Line& Repeat(int times) { return Repeat(std::to_string(times)); }
    // The line runs only while the condition holds ("below30hp", "goop").
    Line& If(std::string condition) {
        line_.hasCondition = true;
        line_.condition = std::move(condition);
        return *this;
    }
    // BUFFDEBUFF lines: the status applied.
    Line& Status(BuffDebuffType status) {
        line_.buffDebuffType = status;
        return *this;
    }
    // CUSTOM lines: the action's identifier.
    Line& Id(std::string customId) {
        line_.customId = std::move(customId);
        return *this;
    }
    // DRAWCARD lines: the cost given to the drawn card, and whether it depletes.
    Line& Cost(std::string manaCost) {
        line_.cardDrawManaCost = std::move(manaCost);
        return *this;
    }
    Line& Depleting() {
        line_.cardDrawDeplete = true;
        return *this;
    }

    operator CardEffect() const { return line_; }  // NOLINT: lines are written where CardEffects go
    const CardEffect& Get() const { return line_; }

private:
    CardEffect line_;
};

inline Line Damage(int amount) { return Line(Effect::DAMAGE).Value(amount); }
inline Line Damage(std::string amount) { return Line(Effect::DAMAGE).Value(std::move(amount)); }
inline Line Heal(int amount) { return Line(Effect::HEAL).Value(amount); }
inline Line Heal(std::string amount) { return Line(Effect::HEAL).Value(std::move(amount)); }
inline Line Armour(int amount) { return Line(Effect::ARMOUR).Value(amount); }
inline Line Armour(std::string amount) { return Line(Effect::ARMOUR).Value(std::move(amount)); }
inline Line Buff(BuffDebuffType status, int amount) { return Line(Effect::BUFFDEBUFF).Value(amount).Status(status); }
inline Line Buff(BuffDebuffType status, std::string amount) {
    return Line(Effect::BUFFDEBUFF).Value(std::move(amount)).Status(status);
}
inline Line GainMana(int amount) { return Line(Effect::GAINMana).Value(amount); }
inline Line Draw() { return Line(Effect::DRAWCARD); }
inline Line Custom(std::string id) { return Line(Effect::CUSTOM).Id(std::move(id)); }
inline Line Command() { return Line(Effect::COMMAND); }
inline Line Absorb() { return Line(Effect::ABSORB); }
inline Line DiscardRandom() { return Line(Effect::DISCARD); }
inline Line DepleteRandom() { return Line(Effect::DEPLETERANDOM); }
inline Line DepleteAll() { return Line(Effect::DEPLETEALL); }

}  // namespace lines
