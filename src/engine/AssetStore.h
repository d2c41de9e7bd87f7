#pragma once
// Content data by folder and name, read from the assets directory, and first from an overlay
// directory when one is set (the fixture content the bot's coverage run plays).
// "Cards/Strike" resolves to <root>/Cards/Strike.json; text assets ("Languages/english")
// resolve to the bare name first, then name.txt. A missing or malformed asset is logged
// with its name and answered with nullopt: the caller goes on without it.
#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace eng {

class AssetStore {
public:
    explicit AssetStore(std::filesystem::path root);

    const std::filesystem::path& Root() const { return root_; }
    // An asset found under the overlay is read from there; a folder lists the names of both.
    void SetOverlay(std::filesystem::path overlay) { overlay_ = std::move(overlay); }
    const std::filesystem::path& Overlay() const { return overlay_; }

    std::optional<nlohmann::json> LoadJson(const std::string& folder, const std::string& name) const;
    std::optional<std::string> LoadText(const std::string& folder, const std::string& name) const;
    bool Exists(const std::string& folder, const std::string& name) const;

    // Names (without extension) of the assets directly in a folder, sorted, so that
    // loading order never depends on the file system.
    std::vector<std::string> List(const std::string& folder) const;

    // The assets directory used when none is given: next to the executable, else the
    // source tree's assets folder compiled in as a fallback.
    static std::filesystem::path DefaultRoot(const std::filesystem::path& executable,
                                             const std::filesystem::path& sourceFallback);

private:
    // root/relative, or overlay/relative when that file exists.
    std::filesystem::path Find(const std::filesystem::path& relative) const;
    std::filesystem::path root_;
    std::filesystem::path overlay_;
};

}  // namespace eng
