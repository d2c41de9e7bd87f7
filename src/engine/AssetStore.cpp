/*
 * Turns a folder and a name into a file under the root or the overlay, and answers with its text,
 * its parsed JSON, whether it exists, or a folder's names. Lookups first refuse a part that would
 * leave the root, then Find picks overlay or root; a failed load is logged and comes back as
 * nullopt. Loads go to disk on every call, while Exists and List pass through Cached. The cache
 * has to belong to the same root and overlay, which SetOverlay and UseCache both enforce.
 */
#include "engine/AssetStore.h"

#include "engine/JsonText.h"
#include "engine/Log.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <system_error>

namespace eng {
namespace fs = std::filesystem;

namespace {

// A folder or name must stay inside the root: no "..", no absolute path, no backslash
// (Windows separator), no NUL. The folder may be empty (the root itself); a name may not.
bool SafePart(const std::string& part, bool allowEmpty) {
    // Inner slashes pass, so "Cards/Classes" is a valid folder. The ".." test is a plain substring
    // search and also refuses a harmless name such as "a..b".
    if (part.empty()) return allowEmpty;
    if (part.front() == '/') return false;
    if (part.find("..") != std::string::npos) return false;
    if (part.find('\\') != std::string::npos) return false;
    if (part.find('\0') != std::string::npos) return false;
    return true;
}

// Serves both as the name in log lines and as the cache key of Exists.
std::string AssetName(const std::string& folder, const std::string& name) {
    return folder.empty() ? name : folder + "/" + name;
}

// The error_code overload makes a failed lookup read as "not a file" instead of throwing.
bool IsRegularFile(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

bool IsDirectory(const fs::path& p) {
    std::error_code ec;
    return fs::is_directory(p, ec);
}

// An empty file gives an empty string, not nullopt: inserting zero characters sets the fail state
// of `out`, which is not tested.
std::optional<std::string> ReadWholeFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return std::move(out).str();
}

}  // namespace

AssetStore::AssetStore(fs::path root) : root_(std::move(root)) {}

void AssetStore::SetOverlay(fs::path overlay) {
    overlay_ = std::move(overlay);
    // Answers cached under the old overlay would be stale. Only this store's pointer changes, so
    // other stores sharing the old cache keep it.
    if (cache_ && !cache_->IsFor(root_, overlay_)) cache_ = std::make_shared<ContentCache>(root_, overlay_);
}

void AssetStore::UseCache(std::shared_ptr<ContentCache> cache) {
    if (cache && !cache->IsFor(root_, overlay_)) {
        LogError("content cache for {} (overlay '{}') refused by the asset store of {} (overlay '{}'): "
                 "this store keeps its own",
                 cache->Root().string(), cache->Overlay().string(), root_.string(), overlay_.string());
        cache = std::make_shared<ContentCache>(root_, overlay_);
    }
    cache_ = std::move(cache);
}

bool AssetStore::IsFile(const fs::path& file) const {
    ++diskReads_;
    return IsRegularFile(file);
}

std::optional<std::string> AssetStore::Read(const fs::path& file) const {
    ++diskReads_;
    return ReadWholeFile(file);
}

// The root path is returned untested, so callers still have to check that it exists. `relative`
// must have passed SafePart, because joining an absolute path with "/" would discard the root.
fs::path AssetStore::Find(const fs::path& relative) const {
    if (!overlay_.empty() && IsFile(overlay_ / relative)) return overlay_ / relative;
    return root_ / relative;
}

std::optional<nlohmann::json> AssetStore::LoadJson(const std::string& folder, const std::string& name) const {
    const std::string asset = AssetName(folder, name);
    if (!SafePart(folder, true) || !SafePart(name, false)) {
        LogError("asset {}: refused, the name leaves the assets directory or is empty", asset);
        return std::nullopt;
    }
    // The suffix is appended as text, so a name with a dot keeps it: "a.b" becomes "a.b.json".
    const fs::path file = Find(fs::path(folder) / (name + ".json"));
    if (!IsFile(file)) {
        LogError("asset {} not found ({})", asset, file.string());
        return std::nullopt;
    }
    auto text = Read(file);
    if (!text) {
        LogError("asset {} could not be read ({})", asset, file.string());
        return std::nullopt;
    }
    std::string error;
    auto json = ParseJsonText<nlohmann::json>(*text, error);
    if (!json) LogError("asset {} is malformed JSON ({}): {}", asset, file.string(), error);
    return json;
}

std::optional<std::string> AssetStore::LoadText(const std::string& folder, const std::string& name) const {
    const std::string asset = AssetName(folder, name);
    if (!SafePart(folder, true) || !SafePart(name, false)) {
        LogError("asset {}: refused, the name leaves the assets directory or is empty", asset);
        return std::nullopt;
    }
    // Both spellings are resolved before one is chosen, so a bare file in the root wins over a
    // .txt in the overlay.
    const fs::path bare = Find(fs::path(folder) / name);
    const fs::path txt = Find(fs::path(folder) / (name + ".txt"));
    const fs::path* file = IsFile(bare) ? &bare : IsFile(txt) ? &txt : nullptr;
    if (!file) {
        LogError("asset {} not found ({} or {})", asset, bare.string(), txt.string());
        return std::nullopt;
    }
    auto text = Read(*file);
    if (!text) LogError("asset {} could not be read ({})", asset, file->string());
    return text;
}

bool AssetStore::Exists(const std::string& folder, const std::string& name) const {
    if (!SafePart(folder, true) || !SafePart(name, false)) {
        LogError("asset {}: refused, the name leaves the assets directory or is empty", AssetName(folder, name));
        return false;
    }
    // The refusal above stays outside the cache, so a bad name is logged on every call.
    return *Cached<bool>("exists", AssetName(folder, name), [&] { return ExistsUncached(folder, name); });
}

bool AssetStore::ExistsUncached(const std::string& folder, const std::string& name) const {
    const fs::path dir(folder);
    return IsFile(Find(dir / (name + ".json"))) || IsFile(Find(dir / name)) || IsFile(Find(dir / (name + ".txt")));
}

std::vector<std::string> AssetStore::List(const std::string& folder) const {
    if (!SafePart(folder, true)) {
        LogError("asset folder {}: refused, it leaves the assets directory", folder);
        return {};
    }
    return *Cached<std::vector<std::string>>("folder", folder, [&] { return ListUncached(folder); });
}

std::vector<std::string> AssetStore::ListUncached(const std::string& folder) const {
    std::vector<std::string> names;
    for (const fs::path* base : {&root_, &overlay_}) {
        if (base->empty()) continue;
        const fs::path dir = *base / folder;
        ++diskReads_;
        // Without this test an overlay lacking the folder would log the warning below; a folder
        // missing from the root does log it.
        if (base == &overlay_ && !IsDirectory(dir)) continue;  // the overlay need not have every folder
        std::error_code ec;
        fs::directory_iterator it(dir, ec);
        if (ec) {
            LogWarn("asset folder {} cannot be listed ({}): {}", folder, dir.string(), ec.message());
            continue;
        }
        for (const fs::directory_iterator end; it != end; it.increment(ec)) {
            if (ec) break;
            // Kept apart from `ec`, so that one entry of unknown type is skipped without being
            // taken for a broken listing.
            std::error_code typeEc;
            if (!it->is_regular_file(typeEc)) continue;
            std::string file = it->path().filename().string();
            if (file.empty() || file.front() == '.') continue;  // .keep, editor and OS droppings
            const auto ext = it->path().extension().string();
            // Only these two suffixes are cut: "Strike.json" becomes "Strike", while "logo.png"
            // stays whole.
            if (ext == ".json" || ext == ".txt") file.resize(file.size() - ext.size());
            names.push_back(std::move(file));
        }
        // Names gathered before the error are kept, so the result may be partial.
        if (ec) LogWarn("asset folder {} listing stopped early: {}", folder, ec.message());
    }
    // unique removes only neighbouring repeats, hence the sort first. Repeats arise when root and
    // overlay share a name, or when a folder holds both x.json and x.txt.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

// For /opt/game/bin/run this tries /opt/game/bin/assets, then /opt/game/assets. The fallback is
// returned without checking that it exists.
fs::path AssetStore::DefaultRoot(const fs::path& executable, const fs::path& sourceFallback) {
    if (!executable.empty()) {
        std::error_code ec;
        fs::path exe = fs::absolute(executable, ec);
        if (ec) exe = executable;
        const fs::path dir = exe.parent_path();
        if (IsDirectory(dir / "assets")) return dir / "assets";
        const fs::path up = (dir / ".." / "assets").lexically_normal();
        if (IsDirectory(up)) return up;
    }
    return sourceFallback;
}

}  // namespace eng
