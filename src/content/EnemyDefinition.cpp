/*
 * Turns a named JSON asset into a checked enemy record, or refuses it as a whole. Load copies what
 * Shared hands out; Shared checks the name, then lets the store's cache run LoadJson and FromJson
 * when the entry is not there yet. FromJson touches no store, so it also serves an object that
 * comes from elsewhere. It fills a local record and returns it only after the last check, so no
 * caller sees a half-read one.
 */
#include "content/EnemyDefinition.h"

#include "content/CardJson.h"
#include "engine/AssetStore.h"
#include "engine/Log.h"

#include <nlohmann/json.hpp>

#include <set>

using nlohmann::json;

// Accepts 1 to 64 characters. A dot or a slash is refused, so "../x" fails at its first character
// and cannot lead out of the folder. The ranges are spelled out so that the locale has no say in
// what counts as a letter.
bool EnemyDefinition::IsPlainName(const std::string& name) {
    if (name.empty() || name.size() > 64) return false;
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok) return false;
    }
    return true;
}

std::optional<EnemyDefinition> EnemyDefinition::Load(const eng::AssetStore& assets, const std::string& name) {
    const auto shared = Shared(assets, name);
    if (!shared) return std::nullopt;
    return *shared;
}

std::shared_ptr<const EnemyDefinition> EnemyDefinition::Shared(const eng::AssetStore& assets, const std::string& name) {
    if (!IsPlainName(name)) {
        eng::LogError("enemy definition name '{}' is not a plain asset name: refused", name);
        return nullptr;
    }
    // Read once per content cache.
    auto cached = assets.Cached<std::optional<EnemyDefinition>>("enemy", name, [&]() -> std::optional<EnemyDefinition> {
        std::optional<json> data = assets.LoadJson(kFolder, name);
        if (!data) {
            eng::LogError("{}/{}: no such enemy definition", kFolder, name);
            return std::nullopt;
        }
        return FromJson(*data, name);
    });
    // The cache keeps an optional, so a refused definition has an entry too, an empty one. The
    // pointer has to be opened once to tell the two apart.
    if (!*cached) return nullptr;
    return std::shared_ptr<const EnemyDefinition>(cached, &**cached);  // shares the cached entry's life
}

std::optional<EnemyDefinition> EnemyDefinition::FromJson(const json& object, const std::string& name) {
    const std::string asset = std::string(kFolder) + "/" + name;
    auto fail = [&](const std::string& why) -> std::optional<EnemyDefinition> {
        eng::LogError("{}: {}; the definition is refused", asset, why);
        return std::nullopt;
    };
    if (!object.is_object()) return fail("not a JSON object");

    // An unknown key only warns. A misspelt optional key therefore leaves its default in place,
    // while a misspelt required key is refused further down.
    static const std::set<std::string> known{"creatureName", "baseHealth",         "effectOffSet", "effectSizeMultiplier",
                                             "hasFigure",    "animationDurations", "moves",        "cards"};
    for (const auto& item : object.items())
        if (!known.count(item.key())) eng::LogWarn("{}: unknown key '{}' ignored", asset, item.key());

    EnemyDefinition d;
    d.name = name;

    auto it = object.find("creatureName");
    if (it == object.end() || !it->is_string()) return fail("field 'creatureName' is missing or not a string");
    d.creatureName = it->get<std::string>();

    it = object.find("baseHealth");
    if (it == object.end() || !it->is_number_integer()) return fail("field 'baseHealth' is missing or not an integer");
    // Compared as a real, so that a number past the int range is refused rather than wrapped.
    const double health = it->get<double>();
    // The range check has to come before the conversion to int: 4294967297 stays above the limit
    // as a double, but cast to a 32-bit int it would wrap to 1 and pass as a valid health.
    if (health <= 0) return fail("field 'baseHealth' must be above 0");
    if (health > CardEffect::kMostValue)
        return fail("field 'baseHealth' is " + it->dump() + ", above the most a number in content may be (" +
                    std::to_string(CardEffect::kMostValue) + ")");
    d.baseHealth = it->get<int>();

    // Absent optional keys keep the defaults of the struct. A key that is present with null is not
    // absent: it fails the type check and refuses the definition.
    if ((it = object.find("effectOffSet")) != object.end()) {
        if (!it->is_array() || it->size() != 3) return fail("field 'effectOffSet' must be a list of 3 numbers");
        for (size_t i = 0; i < 3; ++i) {
            if (!(*it)[i].is_number()) return fail("field 'effectOffSet' must be a list of 3 numbers");
            d.effectOffSet[i] = (*it)[i].get<float>();
        }
    }
    if ((it = object.find("effectSizeMultiplier")) != object.end()) {
        if (!it->is_number()) return fail("field 'effectSizeMultiplier' is not a number");
        d.effectSizeMultiplier = it->get<float>();
    }
    if ((it = object.find("hasFigure")) != object.end()) {
        if (!it->is_boolean()) return fail("field 'hasFigure' is not a bool");
        d.hasFigure = it->get<bool>();
    }
    if ((it = object.find("animationDurations")) != object.end()) {
        if (!it->is_object()) return fail("field 'animationDurations' is not an object");
        for (const auto& item : it->items()) {
            // The type is tested first because get<float> throws on a value that is not a number.
            // Zero seconds is accepted.
            if (!item.value().is_number() || item.value().get<float>() < 0.0f)
                return fail("field 'animationDurations." + item.key() + "' is not a number of seconds");
            d.animationDurations[item.key()] = item.value().get<float>();
        }
    }

    it = object.find("moves");
    if (it == object.end() || !it->is_object()) return fail("field 'moves' is missing or not an object");
    for (const auto& item : it->items()) {
        // The label passed on carries both names, as in "Enemies/BlueGeonid move X", so that a
        // message about a bad effect line leads to the right move.
        std::optional<EnemyAttack> move = EnemyAttackFromJson(item.value(), asset + " move " + item.key());
        // One unreadable move refuses the whole enemy rather than leaving a gap in its moves. An
        // empty object passes.
        if (!move) return fail("move '" + item.key() + "' cannot be read");
        d.moves.emplace(item.key(), std::move(*move));
    }

    if ((it = object.find("cards")) != object.end()) {
        if (!it->is_object()) return fail("field 'cards' is not an object");
        for (const auto& item : it->items()) {
            if (!item.value().is_string()) return fail("field 'cards." + item.key() + "' is not a card name");
            d.cards[item.key()] = item.value().get<std::string>();
        }
    }
    return d;
}
