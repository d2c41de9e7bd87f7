/*
 * Decides before anything starts whether a command line can run, and answers with text: an empty
 * string means no objection, anything else is the finished message to print. Refusal is the way in
 * and stops at the first objection, asking the cheap questions first: flags that contradict each
 * other, then the content folder, then the encounter names, then the display. The content check
 * reads through one asset store, which can be given a shared cache so that its parsing is not done
 * twice.
 */
#include "app/BootCheck.h"

#include "app/WindowApp.h"
#include "content/CardCatalog.h"
#include "engine/AssetStore.h"

#include <algorithm>
#include <set>
#include <system_error>

namespace BootCheck {

namespace fs = std::filesystem;

namespace {

// Follows a message that already ended its own line, and brings its own line break, so callers add
// none after it.
constexpr const char* kAssetsHint =
    "  the game's own content is the assets/ folder of its source tree; ./play passes it, or give "
    "one with --assets DIR\n";

// The error_code overload does not throw on a filesystem error: a path that cannot be queried
// simply counts as no folder.
bool IsFolder(const fs::path& p) {
    std::error_code ec;
    return fs::is_directory(p, ec);
}

std::string Join(const std::vector<std::string>& parts) {
    std::string text;
    for (const std::string& p : parts) text += (text.empty() ? "" : ", ") + p;
    return text;
}

// Only the two exact names narrow the check; any other text, "" included, gives both classes.
std::vector<Card::Class> ClassesToCheck(const std::string& playerClass) {
    if (playerClass == "SLIME") return {Card::Class::SLIME};
    if (playerClass == "KOBOLD") return {Card::Class::KOBOLD};
    return {Card::Class::SLIME, Card::Class::KOBOLD};
}

// The folders a fight reads, each with at least one entry (listed only once it exists, so a
// missing folder is said here once rather than warned about by the store).
std::vector<std::string> MissingFolders(const fs::path& assets, const eng::AssetStore& store,
                                        const std::vector<Card::Class>& classes) {
    auto holdsSomething = [&](const std::string& folder) {
        return IsFolder(assets / folder) && !store.List(folder).empty();
    };
    std::vector<std::string> missing;
    // Cards may lie in either folder, so this is a problem only when both are absent or empty.
    if (!holdsSomething("Cards") && !holdsSomething("Cards/Classes")) missing.push_back("no cards in Cards/ or Cards/Classes/");
    // Without the folder one entry says it all; the classes' own files are looked for only once it
    // exists.
    if (!IsFolder(assets / "ClassProperties")) {
        missing.push_back("no ClassProperties/");
    } else {
        for (Card::Class cls : classes) {
            const std::string name(Card::ClassName(cls));
            if (!store.Exists("ClassProperties", name)) missing.push_back("no ClassProperties/" + name + ".json");
        }
    }
    for (const char* folder : {"Encounters", "Enemies", "BuffDebuffs", "Languages"})
        if (!holdsSomething(folder)) missing.push_back(std::string("no ") + folder + "/");
    return missing;
}

// Each class's starting deck names at least one card the folder defines.
std::vector<std::string> EmptyDecks(const eng::AssetStore& store, const std::vector<Card::Class>& classes) {
    // Names from both card folders go into one set, so a deck may draw on either and a name
    // defined twice counts once.
    std::set<std::string> known;
    for (const char* folder : {"Cards/Classes", "Cards"})
        for (const Card& c : CardCatalog::LoadFolder(store, folder)) known.insert(c.name);
    std::vector<std::string> problems;
    for (Card::Class cls : classes) {
        const std::string name = "ClassProperties/" + std::string(Card::ClassName(cls));
        const auto props = CardCatalog::LoadClassProperties(store, cls);
        if (!props) {
            problems.push_back(name + " cannot be read (the log says why)");
            continue;
        }
        // One known name is enough, so a deck with some unknown names passes. An empty deck fails
        // too, since any_of over nothing is false.
        const bool anyCard = std::any_of(props->startingCardNames.begin(), props->startingCardNames.end(),
                                         [&](const std::string& card) { return known.count(card) > 0; });
        if (!anyCard) problems.push_back(name + " starts with no card that the folder defines");
    }
    return problems;
}

// A recording is of one game as it starts from the boot; a replay is a game of its own.
std::string RecordingRefusal(const AppOptions& o) {
    // A replay is settled entirely in this branch, so the --record rules below can assume there is
    // none. --headless is not among the refused flags, because a replay may run without a window.
    if (!o.replay.empty()) {
        if (o.autoplay || !o.record.empty() || !o.fight.empty() || o.runs > 0 || o.seed || o.fightsGiven ||
            !o.encounter.empty() || !o.playerClass.empty() || !o.fixtures.empty() || o.difficultyGiven)
            return "cardmire: --replay plays the recorded game as it was set up: leave out --autoplay, --record, "
                   "--fight, --runs, --fights, --seed, --class, --encounter, --difficulty and --fixtures\n";
        return "";
    }
    if (o.record.empty()) return "";
    // runs is 0 for single fights and 1 for one whole run, so both pass; --fights 3 or --runs 2
    // would put several games into one recording.
    if (o.autoplay && (o.fights != 1 || o.runs > 1))
        return "cardmire: --record writes one fight or one run: leave --fights and --runs at 1\n";
    if (!o.fixtures.empty()) return "cardmire: --record plays the game's own content: leave out --fixtures\n";
    if (!o.fight.empty()) return "cardmire: --record goes with --autoplay, or with the game in the window: leave out --fight\n";
    if (!o.autoplay && o.headless)
        return "cardmire: --record without --autoplay records the game played in the window: leave out --headless\n";
    return "";
}

}  // namespace

std::string MissingContent(const fs::path& assets, const std::string& playerClass,
                           std::shared_ptr<eng::ContentCache> content) {
    const std::string where = "the assets folder \"" + assets.string() + "\"";
    if (!IsFolder(assets)) {
        std::error_code ec;
        return "cardmire: cannot start: " + where + (fs::exists(assets, ec) ? " is not a folder" : " does not exist") +
               "\n" + kAssetsHint;
    }
    eng::AssetStore store(assets);
    // The cache has to be in place before the first read, or what the checks parse would not be
    // kept for the games that follow.
    if (content) store.UseCache(std::move(content));
    const std::vector<Card::Class> classes = ClassesToCheck(playerClass);
    std::vector<std::string> problems = MissingFolders(assets, store, classes);
    // The decks are read only when the folders are complete; otherwise each missing folder would
    // bring follow-on complaints about decks.
    if (problems.empty()) problems = EmptyDecks(store, classes);
    if (problems.empty()) return "";
    return "cardmire: cannot start: " + where + " cannot make a fight: " + Join(problems) + "\n" + kAssetsHint;
}

// A missing folder gives an empty list, which UnknownEncounter reports as "there are none".
std::vector<std::string> EncounterNames(const fs::path& assets) {
    if (!IsFolder(assets / "Encounters")) return {};
    return eng::AssetStore(assets).List("Encounters");
}

std::string UnknownEncounter(const fs::path& assets, const std::string& flag, const std::string& name) {
    // Only a name from the listing is ever used, so no name can reach a file outside it.
    const std::vector<std::string> names = EncounterNames(assets);
    if (std::find(names.begin(), names.end(), name) != names.end()) return "";
    return "cardmire: " + flag + ": there is no encounter named \"" + name + "\" in " +
           (assets / "Encounters").string() + "\n" +
           (names.empty() ? std::string("  there are none\n") : "  the encounters are: " + Join(names) + "\n");
}

std::vector<std::string> EncounterList(const std::string& names) {
    std::vector<std::string> list;
    size_t from = 0;
    // For "A,B" the first pass takes "A" and moves to 2; the second finds no comma, is capped at
    // the size 3, takes "B" and moves to 4, which ends the loop. "A," yields "A" and an empty
    // name. The emptiness test keeps "" from yielding one empty name.
    while (from <= names.size() && !names.empty()) {
        const size_t comma = std::min(names.find(',', from), names.size());
        list.push_back(names.substr(from, comma - from));
        from = comma + 1;
    }
    return list;
}

std::string Refusal(const AppOptions& options) {
    // Whole runs take their fights from the map; single fights have no run to set a difficulty of.
    if (options.runs > 0 && !options.autoplay) return "cardmire: --runs goes with --autoplay\n";
    // jobs is an optional, so this asks whether the flag was given, whatever its number.
    if (options.jobs && !options.autoplay) return "cardmire: --jobs goes with --autoplay\n";
    if (options.runs > 0 && (options.fightsGiven || !options.encounter.empty() || !options.fixtures.empty() ||
                             options.coverage))
        return "cardmire: --runs plays whole runs, whose fights the map chooses: leave out --fights, --encounter, "
               "--fixtures and --coverage\n";
    // Tests that the flag was given, not its value: an explicit --difficulty 0 without --runs is
    // refused as well.
    if (options.difficultyGiven && options.runs == 0) return "cardmire: --difficulty goes with --runs\n";
    if (std::string m = RecordingRefusal(options); !m.empty()) return m;
    // Autoplay and --fight play one class (or alternate); the menu offers both.
    const bool oneFight = options.autoplay || !options.fight.empty();
    // The bot's games share the process's parse of the assets (without fixtures read before
    // them): the cards the check reads are the first fight's.
    std::shared_ptr<eng::ContentCache> content;
    // With fixtures the pointer stays null, and the check reads the assets without the shared
    // cache.
    if (options.autoplay && options.fixtures.empty()) content = eng::ContentCache::Shared(options.assets);
    if (std::string m = MissingContent(options.assets, oneFight ? options.playerClass : "", std::move(content));
        !m.empty())
        return m;
    for (const std::string& name : EncounterList(options.encounter))
        if (std::string m = UnknownEncounter(options.assets, "--encounter", name); !m.empty()) return m;
    if (!options.fight.empty())
        if (std::string m = UnknownEncounter(options.assets, "--fight", options.fight); !m.empty()) return m;
    // A replay without a display plays headless instead.
    const bool windowed = !options.autoplay && options.replay.empty() && (!options.fight.empty() || !options.headless);
    // Comes last, so a wrong flag or folder is reported even on a machine without a screen.
    // --fight counts as windowed even beside --headless.
    if (windowed && !DisplayAvailable()) return std::string(kNoDisplay) + "\n";
    return "";
}

}  // namespace BootCheck
