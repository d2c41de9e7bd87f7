#pragma once
// What has been read and parsed from one pair of content folders (the assets directory and
// the overlay read before it), kept so that each asset is read and parsed once however many
// games use it.
//
// Owns: one immutable value per (kind, key) ("cards" + "Cards/Classes", "folder" + "Enemies"),
// made by the first caller that asks for it and handed out read-only as a shared pointer.
// Who uses it: the asset store it is installed in (AssetStore::UseCache), and through the
// store the content loaders, which parse with it and copy what a game changes.
// Scope, stated by whoever builds the game: a cache of its own for one game (the default), the
// process's cache for a pair of folders (Shared: the bot's fights, which all read the same
// folders), or a cache a test makes and hands to the games it wants to share one copy.
// Thread safety: any thread may ask at any time; each value is made exactly once (a second
// caller waits for the first) and never changes afterwards.
// Never: notices that a file changed on disk after it was read. A caller that rewrites its
// folders uses a cache of its own per version.
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace eng {

class ContentCache {
public:
    ContentCache(std::filesystem::path root, std::filesystem::path overlay = {});
    ContentCache(const ContentCache&) = delete;
    ContentCache& operator=(const ContentCache&) = delete;

    // The process's cache for these folders, made on first ask and kept until the process ends.
    static std::shared_ptr<ContentCache> Shared(const std::filesystem::path& root,
                                                const std::filesystem::path& overlay = {});

    const std::filesystem::path& Root() const { return root_; }
    const std::filesystem::path& Overlay() const { return overlay_; }
    // True when this cache holds what these folders hold (the same paths, spelled alike).
    bool IsFor(const std::filesystem::path& root, const std::filesystem::path& overlay) const;

    // The value of (kind, key): made by build() (which returns a T) on the first ask, the same
    // object on every later one. Asking for a kind and key under another type is a logic_error.
    template <class T, class Build>
    std::shared_ptr<const T> Get(std::string_view kind, std::string_view key, Build&& build) {
        Entry& entry = EntryFor(kind, key, &kTypeTag<T>);
        std::call_once(entry.made, [&] { entry.value = std::make_shared<const T>(build()); });
        return std::static_pointer_cast<const T>(entry.value);
    }

    // How many values have been asked for so far.
    std::size_t Size() const;

private:
    struct Entry {
        const char* type = nullptr;
        std::once_flag made;
        std::shared_ptr<const void> value;
    };
    template <class T>
    static constexpr char kTypeTag = 0;  // one address per value type

    Entry& EntryFor(std::string_view kind, std::string_view key, const char* type);

    std::filesystem::path root_;
    std::filesystem::path overlay_;
    mutable std::mutex mutex_;  // guards the map only; values are made outside it
    std::map<std::string, std::unique_ptr<Entry>, std::less<>> entries_;
};

}  // namespace eng
