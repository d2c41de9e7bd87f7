#pragma once
// An encounter as data: which enemies stand where, with their per-encounter links, read from
// the asset folder "Encounters" by the encounter's name ("Encounters/Act1_1"). SpawnEncounter
// builds the enemies into the fight's encounter scene. Loading and spawning are tolerant: an
// entry with an unknown class or a missing definition is logged and left out, the rest stand.
// Keys are listed in assets/README.md.
#include "engine/ScreenObject.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class Enemy;
namespace eng {
class AssetStore;
}

struct EncounterData {
    static constexpr const char* kFolder = "Encounters";

    struct Entry {
        std::string enemyClass;  // "class": the enemy class by name
        std::string definition;  // the enemy definition (assets/Enemies); the class name when not given
        eng::Vec2 position;      // on the 1080 x 1920 canvas, y down from the top
        std::string id;          // how links of other entries name this one ("" = not named)
        nlohmann::json links = nlohmann::json::object();  // key -> flag, number or another entry's id
    };

    std::string name;
    int eventCoinAmount = 0;  // extra gold of this encounter when it is won
    std::vector<Entry> enemies;

    // nullopt (logged) when the name is not a plain asset name, or the file is missing or bad.
    // Parsed once per content cache of the store; the caller gets a copy.
    static std::optional<EncounterData> Load(const eng::AssetStore& assets, const std::string& name);
    // The same, read-only and without the copy (shared with every game on the content); null
    // where Load gives nullopt.
    static std::shared_ptr<const EncounterData> Shared(const eng::AssetStore& assets, const std::string& name);
    static std::optional<EncounterData> FromJson(const nlohmann::json& json, const std::string& name);
};

// Creates every enemy of the encounter as an entity of the scene, in file order (which is the
// order in which they set up and act), and applies the links. Skipped entries are logged.
std::vector<Enemy*> SpawnEncounter(const EncounterData& encounter, const std::string& sceneName);
