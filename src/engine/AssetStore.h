#pragma once
// Content data by folder and name, read from the assets directory, and first from an overlay
// directory when one is set (the fixture content the bot's coverage run plays).
// "Cards/Strike" resolves to <root>/Cards/Strike.json; text assets ("Languages/english")
// resolve to the bare name first, then name.txt. A missing or malformed asset is logged
// with its name and answered with nullopt: the caller goes on without it.
//
// With a content cache installed (UseCache), folder listings, existence checks and everything a
// loader parses through Cached() are read once for all the games that share the cache; without
// one, every call reads the files again. Raw LoadJson and LoadText always read.
#include "engine/ContentCache.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace eng {

class AssetStore {
public:
    explicit AssetStore(std::filesystem::path root);

    const std::filesystem::path& Root() const { return root_; }
    // An asset found under the overlay is read from there; a folder lists the names of both.
    // A cache made for other folders is replaced by an empty one of this store's own.
    void SetOverlay(std::filesystem::path overlay);
    const std::filesystem::path& Overlay() const { return overlay_; }

    // Keeps what is read and parsed in `cache` from now on. A cache made for other folders
    // than this store's is refused (logged) and an empty one of the store's own used instead;
    // null means no cache.
    void UseCache(std::shared_ptr<ContentCache> cache);
    const std::shared_ptr<ContentCache>& Cache() const { return cache_; }

    // The parsed value of (kind, key), made by build() (returning a T) from this store's files
    // on the first ask of any store sharing the cache; without a cache, made on every call.
    template <class T, class Build>
    std::shared_ptr<const T> Cached(std::string_view kind, std::string_view key, Build&& build) const {
        if (!cache_) return std::make_shared<const T>(build());
        return cache_->Get<T>(kind, key, std::forward<Build>(build));
    }

    // How often this store has gone to the file system: files read, folders listed and
    // files looked for.
    std::uint64_t DiskReads() const { return diskReads_; }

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
    bool IsFile(const std::filesystem::path& file) const;
    std::optional<std::string> Read(const std::filesystem::path& file) const;
    std::vector<std::string> ListUncached(const std::string& folder) const;
    bool ExistsUncached(const std::string& folder, const std::string& name) const;

    std::filesystem::path root_;
    std::filesystem::path overlay_;
    std::shared_ptr<ContentCache> cache_;
    // Counted on the thread that uses this store (each game's engine has its own).
    mutable std::uint64_t diskReads_ = 0;
};

}  // namespace eng
