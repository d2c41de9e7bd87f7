#include "engine/ContentCache.h"

#include <utility>

namespace eng {
namespace fs = std::filesystem;

namespace {
// "assets/" and "assets" are one folder; nothing is resolved on disk.
fs::path Spelled(const fs::path& folder) {
    fs::path p = folder.lexically_normal();
    if (!p.empty() && p.filename().empty()) p = p.parent_path();
    return p;
}
}  // namespace

ContentCache::ContentCache(fs::path root, fs::path overlay)
    : root_(Spelled(root)), overlay_(Spelled(overlay)) {}

std::shared_ptr<ContentCache> ContentCache::Shared(const fs::path& root, const fs::path& overlay) {
    static std::mutex mutex;
    static std::map<std::pair<fs::path, fs::path>, std::shared_ptr<ContentCache>> caches;
    std::lock_guard<std::mutex> lock(mutex);
    std::shared_ptr<ContentCache>& cache = caches[{Spelled(root), Spelled(overlay)}];
    if (!cache) cache = std::make_shared<ContentCache>(root, overlay);
    return cache;
}

bool ContentCache::IsFor(const fs::path& root, const fs::path& overlay) const {
    return root_ == Spelled(root) && overlay_ == Spelled(overlay);
}

ContentCache::Entry& ContentCache::EntryFor(std::string_view kind, std::string_view key, const char* type) {
    // Asked many times a game: the name is spelled in this thread's own buffer, and a string of
    // its own is made only for a new entry.
    thread_local std::string name;
    name.assign(kind).append(1, '\n').append(key);
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = entries_.find(name);
    if (found == entries_.end()) found = entries_.emplace(name, nullptr).first;
    std::unique_ptr<Entry>& entry = found->second;
    if (!entry) {
        entry = std::make_unique<Entry>();
        entry->type = type;
    }
    if (entry->type != type)
        throw std::logic_error("content cache: " + std::string(kind) + " '" + std::string(key) +
                               "' was asked for as two different types");
    return *entry;
}

std::size_t ContentCache::Size() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return entries_.size();
}

}  // namespace eng
