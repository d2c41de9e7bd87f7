/*
 * Turns an encounter's JSON into checked entries and then into enemies standing in a scene. Load
 * and Shared go through the content cache to FromJson, which refuses the encounter for a fault in
 * its outer shape but drops just the entry for a fault inside one. SpawnEncounter later takes the
 * parsed data and works in two passes: first it creates the enemies and records their ids, then it
 * resolves the links against those ids. Parsing needs no scene, and the parsed data is not changed
 * by spawning, so one cached encounter can serve many fights.
 */
#include "run/EncounterData.h"

#include "content/CardEffect.h"
#include "content/EnemyDefinition.h"
#include "engine/AssetStore.h"
#include "engine/Log.h"
#include "fight/Enemy.h"
#include "fight/EnemyFactory.h"

#include <map>
#include <set>

using nlohmann::json;

// Copies what Shared returns, so a caller may alter its encounter without touching the cached one.
std::optional<EncounterData> EncounterData::Load(const eng::AssetStore& assets, const std::string& name) {
    const auto shared = Shared(assets, name);
    if (!shared) return std::nullopt;
    return *shared;
}

std::shared_ptr<const EncounterData> EncounterData::Shared(const eng::AssetStore& assets, const std::string& name) {
    // The name is checked before it reaches the cache or the asset store, so a refused name is
    // never used for a lookup.
    if (!EnemyDefinition::IsPlainName(name)) {
        eng::LogError("encounter name '{}' is not a plain asset name: refused", name);
        return nullptr;
    }
    // Read once per content cache.
    auto cached = assets.Cached<std::optional<EncounterData>>("encounter", name, [&]() -> std::optional<EncounterData> {
        // The loader yields an optional rather than a bare encounter, so a missing or refused file
        // is also a value the cache entry can represent.
        std::optional<json> data = assets.LoadJson(kFolder, name);
        if (!data) {
            eng::LogError("{}/{}: no such encounter", kFolder, name);
            return std::nullopt;
        }
        return FromJson(*data, name);
    });
    if (!*cached) return nullptr;
    // The pointer aims at the encounter inside the optional, while ownership stays with the whole
    // cache entry. The test above must come first, since an empty optional has nothing to point
    // at.
    return std::shared_ptr<const EncounterData>(cached, &**cached);  // shares the cached entry's life
}

std::optional<EncounterData> EncounterData::FromJson(const json& object, const std::string& name) {
    const std::string asset = std::string(kFolder) + "/" + name;
    // Logs and yields nullopt in one expression, so that each check below can refuse the encounter
    // with a single return.
    auto fail = [&](const std::string& why) -> std::optional<EncounterData> {
        eng::LogError("{}: {}; the encounter is refused", asset, why);
        return std::nullopt;
    };
    if (!object.is_object()) return fail("not a JSON object");
    for (const auto& item : object.items())
        if (item.key() != "enemies" && item.key() != "eventCoinAmount")
            eng::LogWarn("{}: unknown key '{}' ignored", asset, item.key());

    EncounterData encounter;
    encounter.name = name;
    if (auto it = object.find("eventCoinAmount"); it != object.end()) {
        // Compared as a real, so that a number past the int range is refused rather than wrapped.
        if (!it->is_number_integer() || it->get<double>() < 0) return fail("field 'eventCoinAmount' is not a count");
        if (it->get<double>() > CardEffect::kMostValue)
            return fail("field 'eventCoinAmount' is " + it->dump() + ", above the most a number in content may be (" +
                        std::to_string(CardEffect::kMostValue) + ")");
        // Narrowed to int only after both bounds were tested on the real value. An absent key
        // leaves the amount at 0.
        encounter.eventCoinAmount = it->get<int>();
    }
    auto list = object.find("enemies");
    // A missing list refuses the encounter, whereas an empty list passes and gives an encounter
    // without enemies.
    if (list == object.end() || !list->is_array()) return fail("field 'enemies' is missing or not a list");

    static const std::set<std::string> entryKeys{"class", "definition", "position", "id", "links"};
    for (size_t i = 0; i < list->size(); ++i) {
        const json& item = (*list)[i];
        const std::string where = asset + " enemies[" + std::to_string(i) + "]";
        // Only logs: a lambda cannot continue the loop around it, so each call has to be followed
        // by its own continue.
        auto skip = [&](const std::string& why) { eng::LogError("{}: {}; the enemy is skipped", where, why); };
        if (!item.is_object()) {
            skip("not an object");
            continue;
        }
        for (const auto& field : item.items())
            if (!entryKeys.count(field.key())) eng::LogWarn("{}: unknown key '{}' ignored", where, field.key());
        // Built afresh for each item and stored only at the end of the loop body, so an item
        // skipped halfway leaves nothing behind.
        Entry entry;
        auto cls = item.find("class");
        if (cls == item.end() || !cls->is_string()) {
            skip("field 'class' is missing or not a string");
            continue;
        }
        entry.enemyClass = cls->get<std::string>();
        // The default must be set before the optional key is read, which then overwrites it.
        entry.definition = entry.enemyClass;
        if (auto def = item.find("definition"); def != item.end()) {
            if (!def->is_string()) {
                skip("field 'definition' is not a string");
                continue;
            }
            entry.definition = def->get<std::string>();
        }
        auto pos = item.find("position");
        // The order of the tests matters: contains has to succeed before the square brackets are
        // used, because reading a missing key from a const JSON object that way is undefined.
        if (pos == item.end() || !pos->is_object() || !pos->contains("x") || !pos->contains("y") ||
            !(*pos)["x"].is_number() || !(*pos)["y"].is_number()) {
            skip("field 'position' must be {\"x\": number, \"y\": number}");
            continue;
        }
        entry.position = {(*pos)["x"].get<float>(), (*pos)["y"].get<float>()};
        if (auto id = item.find("id"); id != item.end()) {
            if (!id->is_string()) {
                skip("field 'id' is not a string");
                continue;
            }
            entry.id = id->get<std::string>();
        }
        if (auto links = item.find("links"); links != item.end()) {
            if (!links->is_object()) {
                skip("field 'links' is not an object");
                continue;
            }
            // Only the outer object is checked here. The value of each link is judged in
            // SpawnEncounter, when the ids can be resolved.
            entry.links = *links;
        }
        encounter.enemies.push_back(std::move(entry));
    }
    return encounter;
}

// The result holds only enemies that were really created, so its indexes can differ from those of
// the encounter's list. If the second of three entries fails, result[1] is the enemy of the third
// entry.
std::vector<Enemy*> SpawnEncounter(const EncounterData& encounter, const std::string& sceneName) {
    std::vector<Enemy*> spawned;
    // Runs parallel to spawned: entries[i] is the source of spawned[i], even after skips. The
    // pointers lead into the encounter's own list, which must not change while this function runs.
    std::vector<const EncounterData::Entry*> entries;
    std::map<std::string, Enemy*> byId;
    for (const EncounterData::Entry& entry : encounter.enemies) {
        Enemy* enemy = EnemyFactory::Spawn(entry.enemyClass, entry.definition, entry.position, sceneName);
        if (!enemy) {
            eng::LogError("encounter {}: enemy {} ('{}') is skipped", encounter.name, entry.enemyClass, entry.definition);
            continue;
        }
        spawned.push_back(enemy);
        entries.push_back(&entry);
        // Only created enemies are registered, so a link to a skipped one is reported as naming no
        // enemy. When two entries share an id, the later one takes it.
        if (!entry.id.empty()) byId[entry.id] = enemy;
    }
    // Links may name enemies that come later in the file, so they are applied once all stand.
    for (size_t i = 0; i < spawned.size(); ++i) {
        // The JSON object keeps its keys sorted, so an enemy's links are applied in key order and
        // not in the order they were written.
        for (const auto& item : entries[i]->links.items()) {
            EnemyLink link;
            link.key = item.key();
            const json& value = item.value();
            bool valid = true;
            // JSON keeps booleans and numbers apart: true becomes a FLAG, while 1 becomes a
            // NUMBER.
            if (value.is_boolean()) {
                link.kind = EnemyLink::Kind::FLAG;
                link.flag = value.get<bool>();
            } else if (value.is_number()) {
                link.kind = EnemyLink::Kind::NUMBER;
                link.number = value.get<float>();
            } else if (value.is_string()) {
                link.kind = EnemyLink::Kind::ENEMY;
                auto target = byId.find(value.get<std::string>());
                link.enemy = target == byId.end() ? nullptr : target->second;
                if (!link.enemy) {
                    eng::LogError("encounter {}: link '{}' of {} names no enemy '{}'", encounter.name, link.key,
                                  entries[i]->enemyClass, value.get<std::string>());
                    valid = false;
                }
            } else {
                valid = false;
                eng::LogError("encounter {}: link '{}' of {} is not a flag, number or enemy id", encounter.name,
                              link.key, entries[i]->enemyClass);
            }
            // A link that failed above was already logged and is not offered to the enemy. A
            // refusal by the enemy itself costs only that link, and the enemy stays in the fight.
            if (valid && !spawned[i]->ApplyLink(link))
                eng::LogWarn("encounter {}: {} has no link '{}'; ignored", encounter.name, entries[i]->enemyClass,
                             link.key);
        }
    }
    return spawned;
}
