/*
 * Decides whom a line hits and applies the effects that all sources share. Each slot pairs a
 * combatant with its entity handle, so a target that dies before its slot is used reads as null
 * through Get. ChooseTargets leaves at least one slot on every path, an empty one when nobody
 * fits. RANDOM and SAMERANDOM lines are linked only by the rememberedRandom list that the caller
 * passes to both.
 */
#include "fight/LineTargets.h"

#include "fight/Character.h"
#include "fight/Enemy.h"

namespace {
using Effect = CardEffect::EffectType;
using Target = CardEffect::TargetType;
}  // namespace

Slot SlotOf(Character* c) { return c ? Slot{c, eng::EntityRef(&c->GetEntity())} : Slot{}; }

void ChooseTargets(const CardEffect& line, const std::vector<Enemy*>& enemies, const TargetRules& rules,
                   std::vector<Slot>& rememberedRandom, std::vector<Slot>& slots) {
    slots.clear();
    // Tested before the target type, so such a line with a RANDOM target draws no number and
    // leaves the remembered pick alone.
    if (rules.drawAndManaNeedNoTarget && (line.effectType == Effect::DRAWCARD || line.effectType == Effect::GAINMana)) {
        slots.push_back(Slot{});
        return;
    }
    switch (line.targetType) {
        case Target::SELF: slots.push_back(rules.self); return;
        case Target::PICKEDTARGET: slots.push_back(rules.picked); return;
        case Target::AOE:
            for (Enemy* e : enemies) slots.push_back(SlotOf(e));
            if (slots.empty()) slots.push_back(Slot{});
            return;
        case Target::RANDOM: {
            if (enemies.empty()) {
                slots.push_back(Slot{});
                return;
            }
            // The upper bound is exclusive: three enemies give an index from 0 to 2. An empty list
            // has returned above, without a draw.
            const int index = RandomManager::Get().Range(0, static_cast<int>(enemies.size()), rules.randomStream);
            rememberedRandom.assign(1, SlotOf(enemies[static_cast<size_t>(index)]));
            slots = rememberedRandom;
            return;
        }
        case Target::NONE: slots.push_back(rules.noTarget ? rules.noTarget() : Slot{}); return;
        case Target::SAMERANDOM:
            if (rememberedRandom.empty()) slots.push_back(Slot{});
            else slots = rememberedRandom;
            return;
    }
    slots.push_back(Slot{});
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
    // With enemies A and B and leaveOut A, only B is a candidate; when A stands alone it is kept,
    // so the replay still has a target.
    for (Enemy* e : enemies)
        if (enemies.size() < 2 || static_cast<const Character*>(e) != leaveOut) candidates.push_back(e);
    if (candidates.empty()) return nullptr;
    const int index = RandomManager::Get().Range(0, static_cast<int>(candidates.size()), RandomManager::RandomType::Combat);
    return candidates[static_cast<size_t>(index)];
}
