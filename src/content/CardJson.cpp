/*
 * Converts cards, effect lines, enemy moves and class properties between JSON and their records.
 * Each reading function fills a default record through a FieldReader, which keeps the first error
 * and turns the later reads into no-ops, so the functions can list their fields in a row and test
 * ok() once at the end. Content limits are checked right after the field they concern. Effect
 * lines get a reader of their own whose prefix places them in the messages, and a bad line refuses
 * the whole definition. The ToJson functions write the same keys that the readers ask for.
 */
#include "content/CardJson.h"

#include "engine/Log.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string_view>
#include <utility>
#include <vector>

using nlohmann::json;

namespace {

// An optional field that is absent keeps the value its record was constructed with.
enum class Need { Required, Optional };

// Reads the members of one JSON object into a record. The first problem is logged with the
// asset and the key and makes ok() false; later reads on a failed reader do nothing.
class FieldReader {
public:
    // The object and the asset name are held by reference and must outlive the reader. A prefix is
    // empty or ends in a dot, as in "effects[2]."; the message about the record as a whole cuts
    // that dot off.
    FieldReader(const json& object, const std::string& assetName, std::string prefix)
        : object_(object), assetName_(assetName), prefix_(std::move(prefix)) {
        if (!object_.is_object()) {
            ok_ = false;
            const std::string what = prefix_.empty() ? "the record" : "'" + prefix_.substr(0, prefix_.size() - 1) + "'";
            eng::LogError("Asset {}: {} should be a JSON object; definition skipped", assetName_, what);
        }
    }

    bool ok() const { return ok_; }

    void Text(const char* key, std::string& out, Need need) {
        const json* v = Find(key, need);
        if (!v) return;
        if (!v->is_string()) return Fail(key, "should be text");
        out = v->get<std::string>();
    }

    // A number kept as text: "X", "{POWER}+2", or a plain JSON integer.
    void NumberText(const char* key, std::string& out, Need need) {
        // An integer 3 is stored as "3", the same text an author could have written. A fraction
        // such as 2.5 is refused.
        const json* v = Find(key, need);
        if (!v) return;
        if (v->is_string()) out = v->get<std::string>();
        else if (v->is_number_integer()) out = v->dump();
        else Fail(key, "should be text or an integer");
    }

    // The target is written only after the number has passed, so a refused field leaves the
    // record's default in place.
    void Int(const char* key, int& out, Need need) {
        const json* v = Find(key, need);
        if (!v) return;
        const auto number = AsInt(*v);
        if (!number) return Fail(key, "should be a 32-bit integer");
        out = *number;
    }

    void Bool(const char* key, bool& out, Need need) {
        const json* v = Find(key, need);
        if (!v) return;
        if (!v->is_boolean()) return Fail(key, "should be true or false");
        out = v->get<bool>();
    }

    // The check is a plain range test, so it relies on enumerators that run from 0 to count - 1
    // without gaps. With a count of 4, the value 4 is refused as "has unknown value 4 (0 to 3)".
    template <class E>
    void Enum(const char* key, E& out, int count, Need need) {
        const json* v = Find(key, need);
        if (!v) return;
        const auto number = AsInt(*v);
        if (!number) return Fail(key, "should be an integer enumeration value");
        if (*number < 0 || *number >= count) {
            return Fail(key, "has unknown value " + std::to_string(*number) + " (0 to " + std::to_string(count - 1) +
                                 ")");
        }
        out = static_cast<E>(*number);
    }

    void TextList(const char* key, std::vector<std::string>& out, Need need) {
        const json* v = Find(key, need);
        if (!v) return;
        if (!v->is_array()) return Fail(key, "should be a list of text");
        // Collected aside so that a bad entry leaves the target list untouched. The message names
        // the entry by its index, as in "startingCards[1]".
        std::vector<std::string> items;
        for (size_t i = 0; i < v->size(); ++i) {
            if (!(*v)[i].is_string()) return Fail(std::string(key) + "[" + std::to_string(i) + "]", "should be text");
            items.push_back((*v)[i].get<std::string>());
        }
        out = std::move(items);
    }

    // The array under key (null when missing, optional); fails when it is something else.
    const json* Array(const char* key) {
        // A null answer can mean that the key is absent or that the read failed; the caller tells
        // them apart with ok().
        const json* v = Find(key, Need::Optional);
        if (v && !v->is_array()) {
            Fail(key, "should be a list");
            return nullptr;
        }
        return v;
    }

    // Keys that no read asked for are most likely typos: warned about, then ignored.
    void WarnUnknownKeys() const {
        // After a failure the later reads no longer record their keys, so perfectly good fields
        // would be reported as unknown. For the same reason this has to be called after the last
        // read.
        if (!ok_) return;
        for (const auto& item : object_.items()) {
            if (std::find(asked_.begin(), asked_.end(), item.key()) == asked_.end()) {
                eng::LogWarn("Asset {}: unknown field '{}' ignored", assetName_, prefix_ + item.key());
            }
        }
    }

    // Refuses the definition for a field whose value broke a content limit.
    void Check(const char* key, const std::optional<std::string>& problem) {
        // Does nothing when the reader has already failed, so a field of the wrong type is
        // reported for its type and not for its limit.
        if (problem) Fail(key, *problem);
    }

    const std::string& assetName() const { return assetName_; }
    std::string Field(const std::string& key) const { return prefix_ + key; }
    // For a failure that a nested reader has already logged: it stops this reader without a second
    // message.
    void MarkFailed() { ok_ = false; }

private:
    const json* Find(const char* key, Need need) {
        if (!ok_) return nullptr;
        // Recorded before the lookup, so a key that is present but null is not reported as
        // unknown.
        asked_.emplace_back(key);
        const auto it = object_.find(key);
        // An explicit null is treated like an absent key: an error for a required field, the
        // default for an optional one.
        if (it == object_.end() || it->is_null()) {
            if (need == Need::Required) Fail(key, "is missing (required)");
            return nullptr;
        }
        return &*it;
    }

    static std::optional<int> AsInt(const json& v) {
        // Has to come before the signed branch, because is_number_integer() is also true for
        // unsigned numbers, and one above the int64 range would change its value when read as
        // signed. Floating-point numbers match neither branch, so 3.0 is refused.
        if (v.is_number_unsigned()) {
            const auto n = v.get<uint64_t>();
            if (n > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return std::nullopt;
            return static_cast<int>(n);
        }
        if (v.is_number_integer()) {
            const auto n = v.get<int64_t>();
            if (n < std::numeric_limits<int32_t>::min() || n > std::numeric_limits<int32_t>::max()) return std::nullopt;
            return static_cast<int>(n);
        }
        return std::nullopt;
    }

    void Fail(const std::string& key, const std::string& problem) {
        // Only the first problem of a reader is logged.
        if (!ok_) return;
        ok_ = false;
        eng::LogError("Asset {}: field '{}' {}; definition skipped", assetName_, prefix_ + key, problem);
    }

    const json& object_;
    const std::string& assetName_;
    std::string prefix_;
    // Views of the key texts, not copies, so a key passed to a read must live as long as the
    // reader. The string literals used below do.
    std::vector<std::string_view> asked_;
    bool ok_ = true;
};

// ---- content limits --------------------------------------------------------------------
// Numbers past these are authoring mistakes that would hang or break a fight (a line repeated
// 100000000 times); the definition is refused like any other bad one.

constexpr int kMostManaCost = 10;

std::string Range(int lowest, int highest) { return std::to_string(lowest) + " to " + std::to_string(highest); }

// A plain repeat count above the limit. Expressions ("X", "{SLIMECOUNT}") are only known as
// the line resolves, where CardEffect::GetRepeatCount cuts them.
std::optional<std::string> RepeatProblem(const std::string& text) {
    // Read the way GetRepeatCount reads it, without blanks, so "1 000" counts as 1000 and is
    // refused. A count of exactly 100 passes, and so does a text that is no integer.
    const auto repeats = CardEffect::ParseInteger(CardEffect::RemoveBlanks(text));
    if (!repeats || *repeats <= CardEffect::kMostRepeats) return std::nullopt;
    return "is " + std::to_string(*repeats) + ", above the most a line repeats (" +
           std::to_string(CardEffect::kMostRepeats) + ")";
}

// Any number written in a value, alone or inside an expression ("5+100000"), beyond the limit.
std::optional<std::string> ValueProblem(const std::string& text) {
    // Walks over the text and tests each run of digits by itself. In "5+100000" the 5 passes, then
    // the second run gives "holds 100000, outside -9999 to 9999".
    for (size_t i = 0; i < text.size();) {
        if (text[i] < '0' || text[i] > '9') {
            ++i;
            continue;
        }
        const size_t start = i;
        long long magnitude = 0;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
            // Growth stops once the limit is passed, so a run of any length cannot overflow: for
            // 100000000 the magnitude stays at 10000. The loop still consumes the remaining
            // digits, because the message quotes the whole run from the text.
            if (magnitude <= CardEffect::kMostValue) magnitude = magnitude * 10 + (text[i] - '0');
        }
        if (magnitude <= CardEffect::kMostValue) continue;
        // The sign plays no part in the test, as the limit is the same on both sides. It is only
        // put back for the message.
        const bool negative = start > 0 && text[start - 1] == '-';
        return "holds " + std::string(negative ? "-" : "") + text.substr(start, i - start) + ", outside " +
               Range(-CardEffect::kMostValue, CardEffect::kMostValue);
    }
    return std::nullopt;
}

// A plain cost above the limit; "X" and "-1" (a drawn card keeps its cost) are fine.
std::optional<std::string> CostProblem(const std::string& text) {
    const auto cost = CardEffect::ParseInteger(CardEffect::RemoveBlanks(text));
    if (!cost || *cost <= kMostManaCost) return std::nullopt;
    return "is " + std::to_string(*cost) + ", above the most a card costs (" + std::to_string(kMostManaCost) + ")";
}

// Reads one line with a reader of its own, whose messages start with the given prefix, as in
// "effects[2].value". When it returns false, e may be partly filled and the callers discard it.
bool ReadEffect(const json& object, const std::string& assetName, const std::string& prefix, CardEffect& e) {
    FieldReader r(object, assetName, prefix);
    r.Enum("targetType", e.targetType, CardEffect::kTargetTypeCount, Need::Required);
    r.Enum("effectType", e.effectType, CardEffect::kEffectTypeCount, Need::Required);
    r.Text("customId", e.customId, Need::Optional);
    r.NumberText("value", e.value, Need::Optional);
    // The check sees whatever the record now holds, so an absent field is tested with its default,
    // which passes.
    r.Check("value", ValueProblem(e.value));
    r.NumberText("repeatAmount", e.repeatAmount, Need::Optional);
    r.Check("repeatAmount", RepeatProblem(e.repeatAmount));
    r.NumberText("originalValue", e.originalValue, Need::Optional);
    r.NumberText("originalRepeatAmount", e.originalRepeatAmount, Need::Optional);
    r.Enum("buffDebuffType", e.buffDebuffType, kBuffDebuffTypeCount, Need::Optional);
    r.Bool("hasCondition", e.hasCondition, Need::Optional);
    r.Text("condition", e.condition, Need::Optional);
    r.NumberText("cardDrawManaCost", e.cardDrawManaCost, Need::Optional);
    r.Check("cardDrawManaCost", CostProblem(e.cardDrawManaCost));
    r.Bool("cardDrawDeplete", e.cardDrawDeplete, Need::Optional);
    r.Bool("cardDrawFading", e.cardDrawFading, Need::Optional);
    r.WarnUnknownKeys();
    return r.ok();
}

// Reads the optional "effects" list of a card or move.
bool ReadEffects(FieldReader& r, std::vector<CardEffect>& out) {
    const json* list = r.Array("effects");
    // This test comes first because Array also answers null when "effects" is not a list. Past it,
    // null means the key is absent, which leaves the default effects as they are.
    if (!r.ok()) return false;
    if (!list) return true;
    std::vector<CardEffect> effects;
    effects.reserve(list->size());
    for (size_t i = 0; i < list->size(); ++i) {
        CardEffect effect;
        if (!ReadEffect((*list)[i], r.assetName(), r.Field("effects[" + std::to_string(i) + "]."), effect)) {
            // The line's own reader has logged the cause; the failure is only carried over to the
            // enclosing record.
            r.MarkFailed();
            return false;
        }
        effects.push_back(std::move(effect));
    }
    // Handed over only after all lines have been read, so out never holds part of a list.
    out = std::move(effects);
    return true;
}

// Enumerations are stored as their integer values, the form FieldReader::Enum reads. Renumbering
// an enumerator therefore changes the meaning of existing JSON.
template <class E>
int EnumValue(E value) {
    return static_cast<int>(value);
}

json EffectsToJson(const std::vector<CardEffect>& effects) {
    // Starts as an explicit array: a default json value is null, so a record without effects would
    // be written as null instead of an empty list.
    json list = json::array();
    for (const CardEffect& e : effects) list.push_back(ToJson(e));
    return list;
}

}  // namespace

// Reads a line that stands by itself, so the prefix is empty and messages name the bare field.
std::optional<CardEffect> CardEffectFromJson(const json& object, const std::string& assetName) {
    CardEffect effect;
    if (!ReadEffect(object, assetName, "", effect)) return std::nullopt;
    return effect;
}

std::optional<Card> CardFromJson(const json& object, const std::string& assetName) {
    // Starts from the defaults in Card.h. Only name, type, cardClass and manaCost must be present;
    // an asset without a level, for example, gives a level 1 card.
    Card c;
    FieldReader r(object, assetName, "");
    r.Text("name", c.name, Need::Required);
    r.Enum("type", c.type, Card::kTypeCount, Need::Required);
    r.Enum("cardClass", c.cardClass, Card::kClassCount, Need::Required);
    r.NumberText("manaCost", c.manaCost, Need::Required);
    r.Check("manaCost", CostProblem(c.manaCost));
    r.Enum("rarity", c.rarity, Card::kRarityCount, Need::Optional);
    r.Enum("usage", c.usage, Card::kUsageCount, Need::Optional);
    r.Bool("isUnlocked", c.isUnlocked, Need::Optional);
    r.Bool("isStartingCard", c.isStartingCard, Need::Optional);
    r.Enum("build", c.build, Card::kBuildCount, Need::Optional);
    r.Enum("buildGroup", c.buildGroup, Card::kBuildGroupCount, Need::Optional);
    r.Text("title", c.title, Need::Optional);
    r.Text("description", c.description, Need::Optional);
    r.Bool("isUnique", c.isUnique, Need::Optional);
    r.Bool("deplete", c.deplete, Need::Optional);
    r.Bool("fading", c.fading, Need::Optional);
    r.Bool("unPlayable", c.unPlayable, Need::Optional);
    r.Bool("isPlayed", c.isPlayed, Need::Optional);
    r.Int("level", c.level, Need::Optional);
    r.Int("upgradeEffectIndex", c.upgradeEffectIndex, Need::Optional);
    r.Bool("upgradeValue", c.upgradeValue, Need::Optional);
    r.Bool("upgradeRepeatAmount", c.upgradeRepeatAmount, Need::Optional);
    r.Int("upgradeIncrementAmount", c.upgradeIncrementAmount, Need::Optional);
    r.Int("copyCount", c.copyCount, Need::Optional);
    r.Bool("isFirstUpgrade", c.isFirstUpgrade, Need::Optional);
    r.NumberText("originalValue", c.originalValue, Need::Optional);
    // Has to run before WarnUnknownKeys, since it is the read that records "effects" as a known
    // key.
    if (!ReadEffects(r, c.effects)) return std::nullopt;
    r.WarnUnknownKeys();
    if (!r.ok()) return std::nullopt;
    return c;
}

// Only intentionType is required. A move without "effects" is accepted and keeps the list it was
// constructed with.
std::optional<EnemyAttack> EnemyAttackFromJson(const json& object, const std::string& assetName) {
    EnemyAttack a;
    FieldReader r(object, assetName, "");
    r.Enum("intentionType", a.intentionType, EnemyAttack::kIntentionTypeCount, Need::Required);
    r.Text("name", a.name, Need::Optional);
    r.Text("animationName", a.animationName, Need::Optional);
    if (!ReadEffects(r, a.effects)) return std::nullopt;
    r.WarnUnknownKeys();
    if (!r.ok()) return std::nullopt;
    return a;
}

std::optional<ClassProperties> ClassPropertiesFromJson(const json& object, const std::string& assetName) {
    ClassProperties p;
    FieldReader r(object, assetName, "");
    r.Enum("playerClass", p.playerClass, Card::kClassCount, Need::Required);
    r.Int("startingMana", p.startingMana, Need::Required);
    r.Int("startingHP", p.startingHP, Need::Required);
    // The JSON key is "startingCards", but what it holds are card names, and they go to
    // startingCardNames. Nothing here looks the names up, so a name that matches no card is not
    // noticed at this point.
    r.TextList("startingCards", p.startingCardNames, Need::Required);
    r.TextList("buildNames", p.buildNames, Need::Optional);
    r.WarnUnknownKeys();
    if (!r.ok()) return std::nullopt;
    return p;
}

// The keys must stay in step with ReadEffect: a key written here but not read there would be
// dropped with a warning on loading. Value, repeat count and mana cost are written as text even if
// the asset had integers, which NumberText accepts as well.
json ToJson(const CardEffect& e) {
    return json{
        {"targetType", EnumValue(e.targetType)},
        {"effectType", EnumValue(e.effectType)},
        {"customId", e.customId},
        {"value", e.value},
        {"repeatAmount", e.repeatAmount},
        {"originalValue", e.originalValue},
        {"originalRepeatAmount", e.originalRepeatAmount},
        {"buffDebuffType", EnumValue(e.buffDebuffType)},
        {"hasCondition", e.hasCondition},
        {"condition", e.condition},
        {"cardDrawManaCost", e.cardDrawManaCost},
        {"cardDrawDeplete", e.cardDrawDeplete},
        {"cardDrawFading", e.cardDrawFading},
    };
}

// Writes all the fields that CardFromJson reads, the upgrade state included, so a card upgraded in
// play comes back with its level and its captured originalValue. instanceId is left out because it
// only has meaning within one fight.
json ToJson(const Card& c) {
    return json{
        {"cardClass", EnumValue(c.cardClass)},
        {"type", EnumValue(c.type)},
        {"rarity", EnumValue(c.rarity)},
        {"usage", EnumValue(c.usage)},
        {"isUnlocked", c.isUnlocked},
        {"isStartingCard", c.isStartingCard},
        {"build", EnumValue(c.build)},
        {"buildGroup", EnumValue(c.buildGroup)},
        {"name", c.name},
        {"title", c.title},
        {"description", c.description},
        {"isUnique", c.isUnique},
        {"manaCost", c.manaCost},
        {"deplete", c.deplete},
        {"fading", c.fading},
        {"unPlayable", c.unPlayable},
        {"isPlayed", c.isPlayed},
        {"level", c.level},
        {"effects", EffectsToJson(c.effects)},
        {"upgradeEffectIndex", c.upgradeEffectIndex},
        {"upgradeValue", c.upgradeValue},
        {"upgradeRepeatAmount", c.upgradeRepeatAmount},
        {"upgradeIncrementAmount", c.upgradeIncrementAmount},
        {"copyCount", c.copyCount},
        {"isFirstUpgrade", c.isFirstUpgrade},
        {"originalValue", c.originalValue},
    };
}

// Mirrors EnemyAttackFromJson; the effect lines go through the same helper as those of a card.
json ToJson(const EnemyAttack& a) {
    return json{
        {"intentionType", EnumValue(a.intentionType)},
        {"name", a.name},
        {"animationName", a.animationName},
        {"effects", EffectsToJson(a.effects)},
    };
}

// Writes the card names back under "startingCards", the key that ClassPropertiesFromJson requires.
json ToJson(const ClassProperties& p) {
    return json{
        {"playerClass", EnumValue(p.playerClass)},
        {"startingMana", p.startingMana},
        {"startingHP", p.startingHP},
        {"startingCards", p.startingCardNames},
        {"buildNames", p.buildNames},
    };
}
