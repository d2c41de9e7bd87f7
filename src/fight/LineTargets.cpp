#include "fight/LineTargets.h"

#include "fight/Character.h"
#include "fight/Enemy.h"

namespace {
using Effect = CardEffect::EffectType;
using Target = CardEffect::TargetType;
}  // namespace

Slot SlotOf(Character* c) { return c ? Slot{c, eng::EntityRef(&c->GetEntity())} : Slot{}; }

std::vector<Slot> ChooseTargets(const CardEffect& line, const std::vector<Enemy*>& enemies, const TargetRules& rules,
                                std::vector<Slot>& rememberedRandom) {
    if (rules.drawAndManaNeedNoTarget && (line.effectType == Effect::DRAWCARD || line.effectType == Effect::GAINMana))
        return {Slot{}};
    switch (line.targetType) {
        case Target::SELF: return {rules.self};
        case Target::PICKEDTARGET: return {rules.picked};
        case Target::AOE: {
            std::vector<Slot> slots;
            for (Enemy* e : enemies) slots.push_back(SlotOf(e));
            if (slots.empty()) slots.push_back(Slot{});
            return slots;
        }
        case Target::RANDOM: {
            if (enemies.empty()) return {Slot{}};
            const int index = RandomManager::Get().Range(0, static_cast<int>(enemies.size()), rules.randomStream);
            rememberedRandom = {SlotOf(enemies[static_cast<size_t>(index)])};
            return rememberedRandom;
        }
        case Target::NONE: return {rules.noTarget ? rules.noTarget() : Slot{}};
        case Target::SAMERANDOM: return rememberedRandom.empty() ? std::vector<Slot>{Slot{}} : rememberedRandom;
    }
    return {Slot{}};
}

bool ApplyToCombatant(const CardEffect& line, Character& target) {
    switch (line.effectType) {
        case Effect::HEAL: target.Heal(line.GetValue()); return true;
        case Effect::ARMOUR: target.GainArmour(line.GetValue()); return true;
        case Effect::BUFFDEBUFF: target.ApplyBuffDebuff(line.buffDebuffType, line.GetValue()); return true;
        default: return false;
    }
}

Enemy* PickReplayTarget(const std::vector<Enemy*>& enemies, const Character* leaveOut) {
    std::vector<Enemy*> candidates;
    for (Enemy* e : enemies)
        if (enemies.size() < 2 || static_cast<const Character*>(e) != leaveOut) candidates.push_back(e);
    if (candidates.empty()) return nullptr;
    const int index = RandomManager::Get().Range(0, static_cast<int>(candidates.size()), RandomManager::RandomType::Combat);
    return candidates[static_cast<size_t>(index)];
}
