#pragma once
// The authored template of every status type, read from the asset folder "BuffDebuffs" (one
// file per type, named by the type's member name: "BuffDebuffs/WEAK"). A new status is a copy
// of its type's template. Loading is tolerant: a missing or bad template is logged with its
// name and skipped, and that type cannot be created (the content validator catches it in the
// tests).
#include "content/BuffDebuffType.h"

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <memory>
#include <optional>
#include <string>

namespace eng {
class AssetStore;
}
class LanguageManager;

struct StatusTemplate {
    BuffDebuffType type = BuffDebuffType::POWER;
    bool isDebuff = false;
    bool isSlime = false;
    int slimeX = 0;
    bool ignoreProcEffect = false;
    bool showEffectOnProc = false;
    std::string name;         // localised, filled by ApplyTexts
    std::string description;
};

class StatusTemplates {
public:
    static constexpr const char* kFolder = "BuffDebuffs";

    // The template of every type (read once per content cache of the store and shared
    // read-only by every game on it); returns how many loaded. Replaces what was loaded, texts
    // included.
    int Load(const eng::AssetStore& assets);
    // Checks one template's JSON for the type it is filed under; nullopt and `error` set when
    // it is bad (a key missing or of the wrong kind, a type value that is not `expected`).
    static std::optional<StatusTemplate> Parse(const nlohmann::json& json, BuffDebuffType expected, std::string& error);

    const StatusTemplate* Find(BuffDebuffType type) const;
    bool IsLoaded() const { return loaded_; }
    int Count() const;

    // Localised names and descriptions ("<member name in lower case>.name" and
    // ".keyworddescription") into every loaded template: into this table's own copy, made
    // first, so the shared one and the other games reading it never see them.
    void ApplyTexts(const LanguageManager& language);

    // The current session's table. FindShared loads it from the running engine's assets on
    // first use, so a fight set up without the start-up sequence still has its templates.
    static StatusTemplates& Shared();
    static const StatusTemplate* FindShared(BuffDebuffType type);

private:
    using Table = std::array<std::optional<StatusTemplate>, kBuffDebuffTypeCount>;
    static Table ReadAll(const eng::AssetStore& assets);  // from the files, logging what is skipped
    const Table& Read() const;
    Table& Write();  // this table's own copy, made on the first change

    // The table as loaded, shared with the content cache and every game on it: never changed.
    std::shared_ptr<const Table> shared_;
    std::unique_ptr<Table> own_;
    bool loaded_ = false;
};
