#pragma once
// A fight for the status tests: the real player, one scripted enemy, a board whose queue does
// not run until Resolve(), and the queue written out as text ("item Proc on enemy",
// "DAMAGE 3 PICKED") so a table can say what a trigger queues.
#include "fight/FightFixture.h"
#include "fight/statuses/StatusTable.h"

#include <string>
#include <vector>

namespace statustest {

using namespace fighttest;
using T = BuffDebuffType;

inline const char* EffectName(CardEffect::EffectType t) {
    static const char* const names[] = {"DAMAGE", "HEAL",   "ARMOUR",  "BUFFDEBUFF", "DRAWCARD",      "GAINMANA",
                                        "CUSTOM", "COMMAND", "ABSORB", "DISCARD",    "DEPLETERANDOM", "DEPLETEALL"};
    return names[static_cast<int>(t)];
}
inline const char* TargetName(CardEffect::TargetType t) {
    static const char* const names[] = {"SELF", "PICKED", "AOE", "RANDOM", "NONE", "SAMERANDOM"};
    return names[static_cast<int>(t)];
}

// "DAMAGE 3 PICKED", "BUFFDEBUFF GOOP 3 RANDOM", "CUSTOM RECYCLE SELF x3".
inline std::string Describe(const CardEffect& line) {
    std::string s = EffectName(line.effectType);
    if (line.effectType == CardEffect::EffectType::BUFFDEBUFF) s += " " + std::string(BuffDebuffTypeName(line.buffDebuffType));
    if (line.effectType == CardEffect::EffectType::CUSTOM) s += " " + line.customId;
    else if (line.effectType != CardEffect::EffectType::COMMAND) s += " " + line.value;
    s += " " + std::string(TargetName(line.targetType));
    if (line.repeatAmount != "1") s += " x" + line.repeatAmount;
    return s;
}

enum class Who { PLAYER, ENEMY, NOBODY };

class StatusFightTest : public FightTest {
protected:
    // On the tests' own status templates, so retuning the shipped ones breaks none of these.
    StatusFightTest() : FightTest(testsupport::kRuleContent) { enemy = &Scripted(Move({Damage(1).On(Picked)})); }

    Character& Of(Who who) { return who == Who::PLAYER ? static_cast<Character&>(*player) : *enemy; }
    std::string Name(const Character* c) const {
        if (!c) return "nobody";
        return c == player ? "player" : c == enemy ? "enemy" : "other";
    }
    // Applies a status and lets it have its first frame (it subscribes there).
    CharacterBuffDebuff& Give(Who who, T type, int x) {
        Of(who).ApplyBuffDebuff(type, x);
        Step();
        CharacterBuffDebuff* s = Find(Of(who), type);
        EXPECT_NE(s, nullptr) << BuffDebuffTypeName(type);
        return *s;
    }
    // The status of the type, also a slime in the player's slots.
    CharacterBuffDebuff* Find(const Character& holder, T type) const {
        if (&holder == player)
            for (CharacterBuffDebuff* slime : player->slimes)
                if (slime->type == type) return slime;
        return holder.FindStatus(type);
    }
    // What is queued, front first: each item as "item <Proc|no proc>[, removed after] on <target>"
    // followed by its lines.
    std::vector<std::string> Queued() const {
        std::vector<std::string> out;
        for (const EffectResolver& item : board->effectQueue) {
            if (item.changeGameState || item.waitTime > 0.0f || !item.customEffectString.empty()) continue;
            std::string head = "item " + std::string(item.callbackMethodName.empty() ? "no proc" : item.callbackMethodName);
            if (item.removeBuffDebuff) head += ", removed after";
            out.push_back(head + " on " + Name(item.targetCharacter));
            for (const CardEffect& line : item.effects) out.push_back(Describe(line));
        }
        return out;
    }
    void Post(const std::string& key, const eng::Payload& data = {}) { ObserverManager::GetInstance().PostMessage(key, data); }
    // Runs the queue until nothing is waiting.
    void Resolve() {
        board->isInitialized = true;
        for (int i = 0; i < 2000 && !board->IsIdle(); ++i) Step();
    }

    ScriptedEnemy* enemy = nullptr;
};

}  // namespace statustest
