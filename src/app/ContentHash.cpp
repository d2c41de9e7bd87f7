/*
 * Gathers the relative names of the files that count, sorts them, then runs names and contents
 * through one 64-bit hash; a missing or empty folder gives the start value.
 */
#include "app/ContentHash.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

namespace {

bool ReadByTheRules(const std::filesystem::path& relative) {
    // Only the first path component counts, so Cards/Images/a.png would still be hashed.
    const std::string top = relative.begin() == relative.end() ? "" : relative.begin()->string();
    return top != "Images" && top != "Sounds" && relative.extension() != ".md";
}

}  // namespace

uint64_t ContentHash(const std::filesystem::path& assets) {
    namespace fs = std::filesystem;
    std::vector<std::string> files;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(assets, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const fs::path relative = it->path().lexically_relative(assets);
        if (ReadByTheRules(relative)) files.push_back(relative.generic_string());
    }
    // Directory iteration has no fixed order, and the hash depends on order.
    std::sort(files.begin(), files.end());
    uint64_t h = 1469598103934665603ull;
    auto add = [&h](unsigned char ch) {
        h ^= ch;
        h *= 1099511628211ull;
    };
    for (const std::string& name : files) {
        for (char ch : name) add(static_cast<unsigned char>(ch));
        // Ends the name: without it, file "ab" holding "c" and file "a" holding "bc" would feed
        // the same bytes.
        add(0);
        std::ifstream in(assets / name, std::ios::binary);
        for (auto it = std::istreambuf_iterator<char>(in); it != std::istreambuf_iterator<char>(); ++it)
            add(static_cast<unsigned char>(*it));
        add(0xff);
    }
    return h;
}
