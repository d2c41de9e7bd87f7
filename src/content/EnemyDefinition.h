#pragma once
// The authored definition of an enemy, read from the asset folder "Enemies" (one file per
// definition, usually named after its class: "Enemies/BlueGeonid"): base health, shown name,
// where effects appear, whether it has an animated figure, its moves by field name and the
// status cards it adds. Loading is tolerant: a bad definition is logged with its asset name and
// refused, and the encounter goes on without that enemy. Keys are listed in assets/README.md.
#include "content/EnemyAttack.h"

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace eng {
class AssetStore;
}

struct EnemyDefinition {
    static constexpr const char* kFolder = "Enemies";

    std::string name;  // the asset name
    std::string creatureName;
    int baseHealth = 0;
    std::array<float, 3> effectOffSet{};
    float effectSizeMultiplier = 1.0f;
    bool hasFigure = false;
    std::map<std::string, float> animationDurations;  // seconds per animation name
    std::map<std::string, EnemyAttack> moves;         // by the class's field name
    std::map<std::string, std::string> cards;         // status-card field -> card asset name

    // nullopt (logged) when the name is not a plain asset name, the asset is missing or bad.
    // Parsed once per content cache of the store; the caller gets a copy.
    static std::optional<EnemyDefinition> Load(const eng::AssetStore& assets, const std::string& name);
    // The same, read-only and without the copy (shared with every game on the content); null
    // where Load gives nullopt.
    static std::shared_ptr<const EnemyDefinition> Shared(const eng::AssetStore& assets, const std::string& name);
    static std::optional<EnemyDefinition> FromJson(const nlohmann::json& json, const std::string& name);

    // Letters, digits and "_" only: the names that may reach the asset folders.
    static bool IsPlainName(const std::string& name);
};
