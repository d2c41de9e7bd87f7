/*
 * Turns one JSON file per status type into a table indexed by type value and answers lookups from
 * it. Load takes the parsed table from the store's cache and shares it; ApplyTexts is the step
 * that needs a private copy, which from then on hides the shared table from every read. Load must
 * come before ApplyTexts, and a later Load drops the texts, so they have to be applied again.
 */
#include "content/StatusTemplates.h"

#include "content/LanguageManager.h"
#include "content/LoadedContent.h"
#include "engine/AssetStore.h"
#include "engine/Engine.h"
#include "engine/Log.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include <string_view>

namespace {

// Used just for the warning about unknown keys; a key newly read in Parse has to be added here
// too, or each file that has it logs a warning.
constexpr std::array<std::string_view, 6> kKnownKeys = {
    "type", "isDebuff", "isSlime", "slimeX", "ignoreProcEffect", "showEffectOnProc",
};

bool ReadBool(const nlohmann::json& json, const char* key, bool& out, std::string& error) {
    auto it = json.find(key);
    if (it == json.end()) {
        error = std::string("missing key \"") + key + "\"";
        return false;
    }
    if (!it->is_boolean()) {
        error = std::string("\"") + key + "\" is not true or false";
        return false;
    }
    out = it->get<bool>();
    return true;
}

bool ReadInt(const nlohmann::json& json, const char* key, int& out, std::string& error) {
    auto it = json.find(key);
    if (it == json.end()) {
        error = std::string("missing key \"") + key + "\"";
        return false;
    }
    if (!it->is_number_integer()) {
        error = std::string("\"") + key + "\" is not an integer";
        return false;
    }
    // Read wide and checked before narrowing, so 3000000000 is refused with an error instead of
    // turning into some other int.
    const auto value = it->get<long long>();
    if (value < -1000000 || value > 1000000) {
        error = std::string("\"") + key + "\" is out of range";
        return false;
    }
    out = static_cast<int>(value);
    return true;
}

}  // namespace

std::optional<StatusTemplate> StatusTemplates::Parse(const nlohmann::json& json, BuffDebuffType expected,
                                                     std::string& error) {
    if (!json.is_object()) {
        error = "not a JSON object";
        return std::nullopt;
    }
    StatusTemplate t;
    int typeValue = 0;
    if (!ReadInt(json, "type", typeValue, error)) return std::nullopt;
    if (typeValue < 0 || typeValue >= kBuffDebuffTypeCount) {
        error = "\"type\" " + std::to_string(typeValue) + " is not a status type";
        return std::nullopt;
    }
    // Catches a file copied for another type with its old number left in. The range check above
    // comes first, so the name lookup in this message gets a valid type.
    if (typeValue != static_cast<int>(expected)) {
        error = "\"type\" " + std::to_string(typeValue) + " is " +
                std::string(BuffDebuffTypeName(static_cast<BuffDebuffType>(typeValue))) + ", not " +
                std::string(BuffDebuffTypeName(expected));
        return std::nullopt;
    }
    t.type = expected;
    if (!ReadBool(json, "isDebuff", t.isDebuff, error)) return std::nullopt;
    if (!ReadBool(json, "isSlime", t.isSlime, error)) return std::nullopt;
    if (!ReadInt(json, "slimeX", t.slimeX, error)) return std::nullopt;
    if (!ReadBool(json, "ignoreProcEffect", t.ignoreProcEffect, error)) return std::nullopt;
    if (!ReadBool(json, "showEffectOnProc", t.showEffectOnProc, error)) return std::nullopt;
    return t;
}

int StatusTemplates::Load(const eng::AssetStore& assets) {
    // Read once per content cache; a game that writes texts into it gets its own copy then.
    shared_ = assets.Cached<Table>("status templates", "", [&] { return ReadAll(assets); });
    // Read prefers the private copy, so keeping it would hide the table just loaded. Pointers that
    // Find returned into that copy are invalid from here on.
    own_.reset();
    // Set even when no template could be read, so FindShared does not load again on every lookup.
    loaded_ = true;
    return Count();
}

StatusTemplates::Table StatusTemplates::ReadAll(const eng::AssetStore& assets) {
    Table templates{};
    int count = 0;
    for (int i = 0; i < kBuffDebuffTypeCount; ++i) {
        const auto type = static_cast<BuffDebuffType>(i);
        const std::string typeName(BuffDebuffTypeName(type));
        auto json = assets.LoadJson(kFolder, typeName);
        if (!json) continue;  // the asset store has logged why
        std::string error;
        auto parsed = Parse(*json, type, error);
        if (!parsed) {
            eng::LogError("status template {}/{} skipped: {}", kFolder, typeName, error);
            continue;
        }
        if (json->is_object()) {
            for (const auto& item : json->items()) {
                bool known = false;
                for (auto k : kKnownKeys) known = known || item.key() == k;
                if (!known) eng::LogWarn("status template {}/{}: unknown key \"{}\" ignored", kFolder, typeName, item.key());
            }
        }
        // The slot is the type's value, which Find relies on; a skipped type leaves its slot
        // empty, so the others keep their places.
        templates[static_cast<size_t>(i)] = std::move(*parsed);
        ++count;
    }
    eng::LogInfo("status templates: {} of {} loaded", count, kBuffDebuffTypeCount);
    return templates;
}

const StatusTemplates::Table& StatusTemplates::Read() const {
    // Static because a reference is returned: before any Load, readers see a table of empty slots,
    // so Find gives nullptr and Count 0.
    static const Table kNone{};
    if (own_) return *own_;
    return shared_ ? *shared_ : kNone;
}

StatusTemplates::Table& StatusTemplates::Write() {
    // Copies the whole table on the first write only; a second language change overwrites the
    // texts in the same copy. Pointers taken from the shared table earlier keep showing it without
    // texts.
    if (!own_) own_ = std::make_unique<Table>(Read());
    return *own_;
}

const StatusTemplate* StatusTemplates::Find(BuffDebuffType type) const {
    const int i = static_cast<int>(type);
    if (i < 0 || i >= kBuffDebuffTypeCount) return nullptr;
    const auto& t = Read()[static_cast<size_t>(i)];
    return t ? &*t : nullptr;
}

int StatusTemplates::Count() const {
    int n = 0;
    for (const auto& t : Read()) n += t ? 1 : 0;
    return n;
}

void StatusTemplates::ApplyTexts(const LanguageManager& language) {
    if (!loaded_) return;  // nothing loaded to name
    for (auto& t : Write()) {
        if (!t) continue;
        const auto keys = LanguageManager::StatusKeys(t->type);
        // Text returns the key itself when the entry is missing, so a WEAK template without one is
        // named "weak.name".
        t->name = language.Text(keys.name);
        t->description = language.Text(keys.description);
    }
}

StatusTemplates& StatusTemplates::Shared() {
    LoadedContent* content = LoadedContent::Find();
    if (!content) throw std::logic_error("the status templates are read inside a game");
    return content->statusTemplates;
}

const StatusTemplate* StatusTemplates::FindShared(BuffDebuffType type) {
    StatusTemplates& shared = Shared();
    // Without a running engine the table stays unloaded and the result is nullptr, the same as for
    // a skipped type. Templates loaded here have empty names and descriptions until ApplyTexts
    // runs.
    if (!shared.IsLoaded() && eng::Engine::HasCurrent()) shared.Load(eng::E().assets);
    return shared.Find(type);
}
