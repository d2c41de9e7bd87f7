/*
 * Holds the texts of one language and answers key lookups from them, replacing bracketed keywords
 * in card texts on the way. InitializeLanguage chooses a table, fetches it parsed through the
 * asset store's cache and then runs the registered sinks, so that owners of definitions can
 * rewrite their texts after a language change. The table behind strings_ may be shared and is not
 * modified in place; additions swap in a changed copy. A lookup that fails returns the key or the
 * keyword as written. The maintenance commands at the end work on the raw table text and only
 * write to the log.
 */
#include "content/LanguageManager.h"
#include "engine/InstancePointers.h"

#include "content/Card.h"
#include "content/LoadedContent.h"
#include "engine/AssetStore.h"
#include "engine/Log.h"

#include <algorithm>
#include <array>
#include <locale>
#include <utility>

// Each thread has its own pointer, so a manager is found through it only on the thread that
// constructed it.
thread_local LanguageManager* LanguageManager::instance = nullptr;
// The constant exists for its initialiser, which registers the reset when the program starts. The
// reset clears the pointer of whichever thread runs it.
[[maybe_unused]] const bool kLanguageManagerCleared = eng::InstancePointers::Register([] { LanguageManager::instance = nullptr; });

namespace {

// One accepted language. TableFor lowers the setting before comparing, so languageString must be
// in lower case here or the entry can never match.
struct LanguageTable {
    std::string_view languageString;  // as stored in the settings
    std::string_view table;           // asset name under Languages/
};

// The only names that reach the asset store. Table files are named in lower case.
constexpr std::array<LanguageTable, 8> kLanguageTables{{
    {"english", "english"},
    {"french", "french"},
    {"german", "german"},
    {"russian", "russian"},
    {"spanish", "spanish"},
    {"turkish", "turkish"},
    {"japanese", "japanese"},
    {"korean", "korean"},
}};

// Tables the maintenance commands compare and check.
constexpr std::string_view kEnglishTable = "english";
constexpr std::string_view kRussianTable = "russian";
constexpr std::string_view kKoreanTable = "korean";
constexpr std::string_view kTurkishTable = "turkish";

// A name from the settings is outside input: keep it to one short printable line in the log.
std::string Printable(std::string_view text) {
    // Counted in bytes: a name of 70 bytes comes out as its first 64 plus "...".
    constexpr std::size_t kMax = 64;
    std::string out;
    for (char c : text.substr(0, kMax)) {
        // Where char is signed, bytes from 0x80 up are negative and would fall under the 0x20
        // test. The cast keeps the bytes of non-English letters from turning into question marks.
        const auto u = static_cast<unsigned char>(c);
        out += (u < 0x20 || u == 0x7F) ? '?' : c;
    }
    if (text.size() > kMax) out += "...";
    return out;
}

// The lines of a table's text: split at line feeds, a trailing carriage return dropped
// (tables saved with Windows line ends), a UTF-8 byte order mark at the start dropped.
std::vector<std::string_view> SplitLines(std::string_view txt) {
    constexpr std::string_view kBom = "\xEF\xBB\xBF";
    if (txt.substr(0, kBom.size()) == kBom) txt.remove_prefix(kBom.size());
    // The views point into the caller's text, which must outlive the result.
    std::vector<std::string_view> lines;
    std::size_t pos = 0;
    // Runs once more after the last line feed, so "a,1\r\nb,2\n" first gives "a,1", "b,2" and an
    // empty line, which is then removed below. Blank lines in the middle stay, as the line numbers
    // in the log count them. An empty text gives one empty line.
    while (true) {
        const std::size_t end = txt.find('\n', pos);
        std::string_view line = txt.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos) break;
        pos = end + 1;
    }
    // A final line feed does not start another line.
    if (!lines.empty() && lines.back().empty() && !txt.empty() && txt.back() == '\n') lines.pop_back();
    return lines;
}

// Key of a table line: the part before the first comma, or the whole line without one.
std::string_view LineKey(std::string_view line) {
    return line.substr(0, line.find(','));
}

// Characters, not bytes, of a UTF-8 text (the Korean table is mostly multi-byte).
std::size_t CharacterCount(std::string_view text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        // UTF-8 continuation bytes have the form 10xxxxxx, and the others each begin a character.
        // A Korean syllable stored as ED 95 9C counts as one, for its ED.
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// Modes 0 and 1 wrap the entry in the keyword colour; mode 1 first fills its placeholders with
// Format's default arguments. Any other mode returns the entry as it stands.
std::string Decorate(std::string entry, int mode) {
    if (mode == 0 || mode == 1) {
        if (mode == 1) entry = LanguageManager::Format(entry);
        std::string out;
        out.reserve(entry.size() + LanguageManager::kKeywordColourOpen.size() + LanguageManager::kKeywordColourClose.size());
        out += LanguageManager::kKeywordColourOpen;
        out += entry;
        out += LanguageManager::kKeywordColourClose;
        return out;
    }
    return entry;
}

}  // namespace

// The newest manager wins both the instance pointer and the lookup hook. No table is read here:
// texts arrive with InitializeLanguage.
LanguageManager::LanguageManager(const eng::AssetStore& assets) : assets_(assets) {
    if (instance && instance != this) eng::LogWarn("language: a second LanguageManager replaces the first");
    instance = this;
    // Numbers and texts follow the invariant English rules whatever the device says.
    std::locale::global(std::locale::classic());
    // Outside a game session (tools, a table read on its own) there is no card text to serve.
    if (LoadedContent* content = LoadedContent::Find())
        content->textLookup = [this](const std::string& text, int mode) { return GetTextFromString(text, mode); };
}

LanguageManager::~LanguageManager() {
    if (instance != this) return;  // a later manager has taken over the hook
    // The hook set by the constructor captured this, so leaving it in place would let a card text
    // call into a destroyed manager.
    instance = nullptr;
    if (LoadedContent* content = LoadedContent::Find()) content->textLookup = nullptr;
}

// ---- loading ---------------------------------------------------------------------------

std::optional<std::string_view> LanguageManager::TableFor(std::string_view languageString) {
    // The stored names are lower case; "French" is taken as "french" all the same.
    const std::string lower = ToLowerInvariant(languageString);
    // The returned view refers to the constant list above, so it stays valid after the caller's
    // string is gone.
    for (const auto& entry : kLanguageTables)
        if (entry.languageString == lower) return entry.table;
    return std::nullopt;
}

// Gives the text as saved. The maintenance commands need it in this form, since the parsed table
// loses the order of the lines and those without a comma.
std::optional<std::string> LanguageManager::LoadTable(std::string_view table) const {
    const std::string folder(kFolder);
    const std::string name(table);
    if (!assets_.Exists(folder, name)) return std::nullopt;
    return assets_.LoadText(folder, name);
}

std::shared_ptr<const LanguageManager::Table> LanguageManager::ParsedTable(std::string_view table) const {
    // Read and split once per content cache; every manager on the same folders reads this copy.
    const auto parsed = assets_.Cached<std::optional<Table>>("language table", table, [&]() -> std::optional<Table> {
        const std::optional<std::string> text = LoadTable(table);
        if (!text) return std::nullopt;
        Table lines;
        AddLines(lines, *text, table);
        return lines;
    });
    // A missing table is cached as an empty optional and reported as null, which leaves the choice
    // of a fallback to the caller.
    if (!*parsed) return nullptr;
    // The pointer leads to the table inside the optional but owns the whole cached entry, so the
    // table lives as long as a manager uses it.
    return std::shared_ptr<const Table>(parsed, &**parsed);
}

void LanguageManager::InitializeLanguage(const std::string& languageString) {
    // Everything is reset before the search, so if no table is found the texts of the former
    // language do not linger. Clearing reportedMissing_ lets a key be reported again for the new
    // language.
    strings_ = EmptyTable();
    reportedMissing_.clear();
    loadedTable_.clear();
    tableShared_ = false;

    std::string_view table = kFallbackTable;
    if (const auto known = TableFor(languageString)) {
        table = *known;
    } else {
        eng::LogWarn("language \"{}\" is not one of the game's languages; using the English table", Printable(languageString));
    }

    std::shared_ptr<const Table> parsed = ParsedTable(table);
    // The second attempt is skipped when the fallback itself was the one that failed. If the
    // setting is "french" and that table is absent, the fallback is tried next; with the fallback
    // absent, the code goes straight to the error.
    if (!parsed && table != kFallbackTable) {
        eng::LogWarn("language table {}/{} not found; using the English table", kFolder, table);
        table = kFallbackTable;
        parsed = ParsedTable(table);
    }
    if (parsed) {
        strings_ = std::move(parsed);
        loadedTable_ = std::string(table);
        tableShared_ = true;
        eng::LogInfo("language table {}/{} loaded: {} texts", kFolder, table, strings_->size());
    } else {
        eng::LogError("language table {}/{} not found; every text shows its key", kFolder, kFallbackTable);
    }

    // Set before the sinks run. A sink that one of them registers is then called at once by
    // AddTextSink; it is not in the copied list below, so it does not run a second time.
    initialized_ = true;
    // A sink may add or remove sinks; run the ones registered now.
    const std::vector<Sink> sinks = sinks_;
    for (const auto& sink : sinks) sink.fn(*this);
}

// Adds to the loaded texts instead of replacing them, and a key that exists already takes the new
// text. Each call copies the whole table, so many additions are cheaper in one text than in many
// calls. The sinks are not run.
void LanguageManager::TxtFileToDictionary(std::string_view txt, std::string_view tableName) {
    // The table in use may be shared with other managers: the additions go into a copy.
    auto table = std::make_shared<Table>(*strings_);
    AddLines(*table, txt, tableName);
    strings_ = std::move(table);
    tableShared_ = false;
}

void LanguageManager::AddLines(Table& table, std::string_view txt, std::string_view tableName) {
    const auto lines = SplitLines(txt);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        if (line.empty()) continue;
        // Only the first comma separates, so a text may hold commas: "x.name,Hit, then draw" gives
        // the key "x.name" and the text "Hit, then draw". Spaces around the comma are kept.
        const std::size_t comma = line.find(',');
        if (comma == std::string_view::npos) {
            eng::LogWarn("language table {}: line {} has no comma and is skipped: \"{}\"", tableName, i + 1,
                         Printable(line));
            continue;
        }
        // When a key occurs twice, the later line wins.
        table.insert_or_assign(std::string(line.substr(0, comma)), std::string(line.substr(comma + 1)));
    }
}

// One shared empty table stands in when nothing is loaded, so lookups after InitializeLanguage
// need no null check on strings_.
const std::shared_ptr<const LanguageManager::Table>& LanguageManager::EmptyTable() {
    static const std::shared_ptr<const Table> empty = std::make_shared<const Table>();
    return empty;
}

// ---- lookup and markup -----------------------------------------------------------------

bool LanguageManager::HasText(const std::string& key) const {
    // Unlike Text, this neither logs a missing key nor marks it as reported, which suits texts
    // that are optional.
    return strings_->find(key) != strings_->end();
}

std::string LanguageManager::Text(const std::string& key) const {
    const auto it = strings_->find(key);
    if (it != strings_->end()) return it->second;
    ReportMissing(key);
    return key;
}

void LanguageManager::ReportMissing(const std::string& key) const {
    // insert reports true only for a key not yet in the set, so a text asked for repeatedly is
    // logged once until the next InitializeLanguage.
    if (reportedMissing_.insert(key).second)
        eng::LogWarn("language table {}: no text for key \"{}\"", loadedTable_.empty() ? "(none)" : loadedTable_, key);
}

// Takes the keyword twice: the lowered form builds the key, and the written form is the fallback.
// Without a text, "[Armor]" shows as "Armor" and not as "armor.name".
std::string LanguageManager::KeywordEntry(std::string_view lowerKeyword, std::string_view written) const {
    const std::string key = std::string(lowerKeyword) + ".name";
    const auto it = strings_->find(key);
    if (it != strings_->end()) return it->second;
    ReportMissing(key);
    return std::string(written);
}

// The keyword goes into the key without being lowered, so callers pass it in the case the table
// uses.
std::string LanguageManager::ProcessKeyword(std::string_view keyword, int mode) const {
    return Decorate(KeywordEntry(keyword, keyword), mode);
}

// Copies plain text and swaps each bracketed word for its entry: "Gain [Armor] now" looks up
// "armor.name" and puts the decorated text between "Gain " and " now". An empty pair of brackets
// disappears. Inserted text is not scanned again, so brackets inside an entry stay as they are.
std::string LanguageManager::GetTextFromString(std::string_view str, int mode) const {
    std::string out;
    out.reserve(str.size());
    std::size_t i = 0;
    while (i < str.size()) {
        if (str[i] != '[') {
            out += str[i++];
            continue;
        }
        const std::size_t close = str.find(']', i + 1);
        if (close == std::string_view::npos) break;  // an unclosed bracket swallows the rest
        const std::string_view written = str.substr(i + 1, close - i - 1);
        if (!written.empty()) out += Decorate(KeywordEntry(ToLowerInvariant(written), written), mode);
        i = close + 1;
    }
    return out;
}

// Follows the same bracket rules as GetTextFromString but returns the words as written, in order
// and with repeats. An unclosed bracket ends the search and keeps what was found before it.
std::vector<std::string> LanguageManager::KeywordFinfer(std::string_view text) {
    std::vector<std::string> keywords;
    std::size_t i = 0;
    while ((i = text.find('[', i)) != std::string_view::npos) {
        const std::size_t close = text.find(']', i + 1);
        if (close == std::string_view::npos) break;
        if (close > i + 1) keywords.emplace_back(text.substr(i + 1, close - i - 1));
        i = close + 1;
    }
    return keywords;
}

// Works in a single pass, so a "{0}" inside an inserted value is not expanded in turn. With "5" as
// format, "Deal {0}" becomes "Deal 5"; other braces, such as "{1}", are copied unchanged.
std::string LanguageManager::Format(std::string_view str, std::string_view format, std::string_view slimeX) {
    constexpr std::string_view kZero = "{0}";
    constexpr std::string_view kSlime = "{slime}";
    std::string out;
    out.reserve(str.size());
    std::size_t i = 0;
    while (i < str.size()) {
        const std::string_view rest = str.substr(i);
        if (rest.substr(0, kZero.size()) == kZero) {
            out += format;
            i += kZero.size();
        } else if (rest.substr(0, kSlime.size()) == kSlime) {
            out += slimeX;
            i += kSlime.size();
        } else {
            out += str[i++];
        }
    }
    return out;
}

std::string LanguageManager::ConvertLineBreaks(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Table entries are one line each, so a break is written as a backslash followed by n. The
        // length test comes first, and a backslash at the very end is kept as a plain character.
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// ---- key families ----------------------------------------------------------------------

std::string LanguageManager::ToLowerInvariant(std::string_view text) {
    // Changes only A to Z, which leaves the bytes of multi-byte letters alone. It also makes "I"
    // become "i" under Turkish settings, where a locale-aware conversion could give another letter
    // and miss the key.
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string LanguageManager::ToUpperInvariant(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

// Only the name is lowered and the suffix is added as given: "BlueGeonid" with ".name" gives
// "bluegeonid.name".
std::string LanguageManager::KeyFor(std::string_view name, std::string_view suffix) {
    std::string key = ToLowerInvariant(name);
    key += suffix;
    return key;
}

LanguageManager::DefinitionKeys LanguageManager::CardKeys(std::string_view cardAssetName) {
    // The order matters: the first key fills name and the second description, although a card's
    // first key ends in ".title".
    return {KeyFor(cardAssetName, ".title"), KeyFor(cardAssetName, ".carddescription")};
}

LanguageManager::DefinitionKeys LanguageManager::RelicKeys(std::string_view relicTypeName) {
    return {KeyFor(relicTypeName, ".name"), KeyFor(relicTypeName, ".relicdescription")};
}

LanguageManager::DefinitionKeys LanguageManager::StatusKeys(std::string_view statusTypeName) {
    return {KeyFor(statusTypeName, ".name"), KeyFor(statusTypeName, ".keyworddescription")};
}

LanguageManager::DefinitionKeys LanguageManager::StatusKeys(BuffDebuffType type) {
    return StatusKeys(BuffDebuffTypeName(type));
}

LanguageManager::DefinitionKeys LanguageManager::KeywordKeys(std::string_view keyword) {
    return {KeyFor(keyword, ".name"), KeyFor(keyword, ".keyworddescription")};
}

std::string LanguageManager::EventTitleKey(std::string_view eventKey) {
    // Event keys keep the case of both parts, unlike those built by KeyFor, so the caller's
    // spelling must match the table exactly.
    return std::string(eventKey) + ".eventTitle";
}

std::string LanguageManager::EventDescriptionKey(std::string_view eventKey, std::size_t i) {
    // The number follows the suffix directly: "X" with 0 gives "X.eventDescription0".
    return std::string(eventKey) + ".eventDescription" + std::to_string(i);
}

std::string LanguageManager::EventInitialOptionKey(std::string_view eventKey, std::size_t i) {
    return std::string(eventKey) + ".initialOption" + std::to_string(i);
}

std::string LanguageManager::EventOptionKey(std::string_view eventKey, std::size_t i) {
    return std::string(eventKey) + ".eventOption" + std::to_string(i);
}

// ---- writing texts into definitions ---------------------------------------------------

void LanguageManager::WriteCardTexts(Card& card, std::string_view cardAssetName) const {
    // The keys come from the asset name, not from card.title, which is overwritten here and would
    // be in another language after a change. A missing text leaves its key in the card.
    const DefinitionKeys keys = CardKeys(cardAssetName);
    card.title = Text(keys.name);
    card.description = Text(keys.description);
}

// ---- definition owners -----------------------------------------------------------------

int LanguageManager::AddTextSink(std::string family, TextSink sink) {
    const int id = nextSinkId_++;
    sinks_.push_back({id, std::move(family), std::move(sink)});
    // A sink added after a language was loaded gets its texts at once, so owners may register
    // before or after InitializeLanguage.
    if (initialized_) sinks_.back().fn(*this);
    return id;
}

void LanguageManager::RemoveTextSink(int id) {
    // An id that is not registered changes nothing, so removing a sink twice does no harm.
    sinks_.erase(std::remove_if(sinks_.begin(), sinks_.end(), [id](const Sink& s) { return s.id == id; }), sinks_.end());
}

// ---- maintenance commands --------------------------------------------------------------

void LanguageManager::FindMisLines() const {
    const auto english = LoadTable(kEnglishTable);
    const auto russian = LoadTable(kRussianTable);
    if (!english || !russian) {
        eng::LogWarn("FindMisLines: needs the tables {}/{} and {}/{}", kFolder, kEnglishTable, kFolder, kRussianTable);
        return;
    }
    const auto a = SplitLines(*english);
    const auto b = SplitLines(*russian);
    // Runs to the end of the longer table and compares keys by position. One extra line in either
    // table shifts what follows, so the first number logged is the place to look.
    const std::size_t count = std::max(a.size(), b.size());
    for (std::size_t i = 0; i < count; ++i) {
        // A line that only one table has differs too.
        const bool same = i < a.size() && i < b.size() && LineKey(a[i]) == LineKey(b[i]);
        if (!same) eng::LogInfo("FOUND!!! {}", i + 1);
    }
}

// Logs each Korean text before and after trimming; the table itself stays unchanged.
void LanguageManager::CorrectSyntax() const {
    const auto korean = LoadTable(kKoreanTable);
    if (!korean) {
        eng::LogWarn("CorrectSyntax: needs the table {}/{}", kFolder, kKoreanTable);
        return;
    }
    for (const std::string_view line : SplitLines(*korean)) {
        const std::size_t comma = line.find(',');
        if (comma == std::string_view::npos) continue;
        std::string_view value = line.substr(comma + 1);
        eng::LogInfo("Old value: {}", std::string(value));
        while (!value.empty() && IsBlank(value.front())) value.remove_prefix(1);
        while (!value.empty() && IsBlank(value.back())) value.remove_suffix(1);
        // Once the blanks are gone, trailing full stops are removed along with the spaces between
        // them: "Deal 5. ." becomes "Deal 5", logged as 9 and then 6 characters.
        if (!value.empty() && (value.back() == ' ' || value.back() == '.')) {
            eng::LogInfo("{}", CharacterCount(value));
            while (!value.empty() && (value.back() == ' ' || value.back() == '.')) value.remove_suffix(1);
            eng::LogInfo("{}", CharacterCount(value));
        }
        eng::LogInfo("New value: {}", std::string(value));
    }
}

void LanguageManager::CheckKeywords() const {
    const auto turkish = LoadTable(kTurkishTable);
    if (!turkish) {
        eng::LogWarn("CheckKeywords: needs the table {}/{}", kFolder, kTurkishTable);
        return;
    }
    // Scans the whole line, key included, and logs a keyword once for each time it occurs.
    for (const std::string_view line : SplitLines(*turkish))
        for (const auto& keyword : KeywordFinfer(line)) eng::LogInfo("{}", keyword);
}

// True means the key belongs to a command, even if that command stopped for want of a table. False
// leaves the key to the caller.
bool LanguageManager::HandleMaintenanceKey(char key) const {
    switch (key) {
        case 'P': case 'p': FindMisLines(); return true;
        case 'O': case 'o': CorrectSyntax(); return true;
        case 'U': case 'u': CheckKeywords(); return true;
        default: return false;
    }
}
