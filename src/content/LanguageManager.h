#pragma once
// The text lookup. One language table at a time: a flat map from key to text, read from
// the asset store as "Languages/<table>". The manager lives for the whole process and is
// reached through `instance`.
//
// Owns: the loaded table (`AllStrings()`, read once per content cache and shared read-only by
// every manager on the same asset folders) and the keyword markup ("[Goop]" -> the localised,
// highlighted word). Writes the localised names and descriptions into the shared card,
// event, relic and status definitions, which are changed in place so that every copy
// made afterwards carries the new texts.
// Called by: the scene flow at process start, the main menu on a language change, and
// every screen that shows text.
// Never: lets a language name pick a file. Only the eight known names map to a table;
// anything else reads the English table.
//
// Table format: lines split at line feeds; each line is "key,text", split at the FIRST
// comma (the text keeps any later commas and is not trimmed); a later line with the same
// key replaces the earlier one; blank lines are skipped; a line without a comma is logged
// with the table name and line number and skipped. A line feed inside a text is written as
// the two characters backslash and n; callers that want a real break use ConvertLineBreaks.
#include "content/BuffDebuffType.h"

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace eng {
class AssetStore;
}

class Card;

class LanguageManager {
public:
    static thread_local LanguageManager* instance;

    // Registers the instance, sets the process's number and text formatting to the
    // invariant English rules, and installs itself as the card text hook
    // (the session's textLookup hook, mode as GetTextFromString); the destructor takes it out again.
    // The asset store must outlive the manager.
    explicit LanguageManager(const eng::AssetStore& assets);
    ~LanguageManager();
    LanguageManager(const LanguageManager&) = delete;
    LanguageManager& operator=(const LanguageManager&) = delete;

    // key -> text; exact, case-sensitive keys. Replaced as a whole at each load.
    using Table = std::map<std::string, std::string>;
    const Table& AllStrings() const { return *strings_; }

    // ---- loading -------------------------------------------------------------------

    // Loads the table of the language (an unknown name or a missing table falls back to
    // English, logged) and hands the texts to every registered definition family.
    void InitializeLanguage(const std::string& languageString);

    // Adds every line of a table's text to AllStrings() (format above; a shared table is
    // copied first, so no other manager sees the additions). `tableName` only
    // names the table in the log.
    void TxtFileToDictionary(std::string_view txt, std::string_view tableName = "table");

    // The table asset of a stored language name ("french" -> "french", letter case
    // ignored); nullopt for a name that is not one of the eight languages.
    static std::optional<std::string_view> TableFor(std::string_view languageString);
    static constexpr std::string_view kFallbackTable = "english";
    static constexpr std::string_view kFolder = "Languages";

    // Asset name of the table in use ("" when no table could be read).
    const std::string& LoadedTable() const { return loadedTable_; }
    // True while AllStrings() is the loaded table exactly as the content cache holds it (no
    // lines added by hand since): whatever is built from it can be shared by every game that
    // reads the same table from the same store.
    bool TableIsShared() const { return tableShared_; }
    bool ReadsFrom(const eng::AssetStore& assets) const { return &assets_ == &assets; }

    // ---- lookup and markup ---------------------------------------------------------

    bool HasText(const std::string& key) const;
    // The entry of `key`; a missing key gives the key itself, so the gap shows on screen
    // (logged once per key and load).
    std::string Text(const std::string& key) const;

    // `str` with every bracketed keyword replaced by ProcessKeyword(keyword in lower case,
    // mode); the brackets are dropped, every other character is copied. A "[" without a
    // closing "]" drops the rest of the text.
    std::string GetTextFromString(std::string_view str, int mode) const;

    // The display word of a keyword (entry keyword + ".name"). Mode 0: wrapped in the
    // keyword colour. Mode 1: its "{0}" filled with empty text, then wrapped. Any other
    // mode: the entry as it is.
    std::string ProcessKeyword(std::string_view keyword, int mode) const;

    // The bracketed keywords of a text, in order, as written, duplicates kept.
    static std::vector<std::string> KeywordFinfer(std::string_view text);

    // `str` with every "{0}" replaced by `format` and every "{slime}" by `slimeX`. The
    // inserted texts are not scanned again.
    static std::string Format(std::string_view str, std::string_view format = {}, std::string_view slimeX = {});

    // Every two-character sequence backslash-n replaced by a line feed.
    static std::string ConvertLineBreaks(std::string_view text);

    static constexpr std::string_view kKeywordColourOpen = "<color=#FF9300>";
    static constexpr std::string_view kKeywordColourClose = "</color>";

    // ---- key families --------------------------------------------------------------

    // A-Z to a-z and back; every other byte (digits, spaces, UTF-8) is kept as it is.
    static std::string ToLowerInvariant(std::string_view text);
    static std::string ToUpperInvariant(std::string_view text);

    // `name` in lower case followed by `suffix`: KeyFor("WEAK", ".name") is "weak.name".
    static std::string KeyFor(std::string_view name, std::string_view suffix);

    struct DefinitionKeys {
        std::string name;         // the title or name
        std::string description;  // the description
    };
    // card asset name -> "<name>.title", "<name>.carddescription"
    static DefinitionKeys CardKeys(std::string_view cardAssetName);
    // relic type member name -> "<type>.name", "<type>.relicdescription"
    static DefinitionKeys RelicKeys(std::string_view relicTypeName);
    // status type member name -> "<type>.name", "<type>.keyworddescription"
    static DefinitionKeys StatusKeys(std::string_view statusTypeName);
    static DefinitionKeys StatusKeys(BuffDebuffType type);
    // keyword as written -> "<keyword>.name", "<keyword>.keyworddescription"
    static DefinitionKeys KeywordKeys(std::string_view keyword);
    // Events keep their asset name's letter case.
    static std::string EventTitleKey(std::string_view eventKey);                       // <key>.eventTitle
    static std::string EventDescriptionKey(std::string_view eventKey, std::size_t i);  // <key>.eventDescription<i>
    static std::string EventInitialOptionKey(std::string_view eventKey, std::size_t i);  // <key>.initialOption<i>
    static std::string EventOptionKey(std::string_view eventKey, std::size_t i);       // <key>.eventOption<i>

    // ---- writing texts into definitions --------------------------------------------

    // title and description of a card definition, keyed by its asset name.
    void WriteCardTexts(Card& card, std::string_view cardAssetName) const;

    // Any relic definition with `name` and `description`, keyed by its Relic.Type name.
    template <class RelicDef>
    void WriteRelicTexts(RelicDef& relic, std::string_view relicTypeName) const {
        const DefinitionKeys keys = RelicKeys(relicTypeName);
        relic.name = Text(keys.name);
        relic.description = Text(keys.description);
    }

    // Any status template with `name` and `description`.
    template <class StatusDef>
    void WriteStatusTexts(StatusDef& status, BuffDebuffType type) const {
        const DefinitionKeys keys = StatusKeys(type);
        status.name = Text(keys.name);
        status.description = Text(keys.description);
    }

    // Any event record with `titleString` and the text arrays `eventString`,
    // `initialOptions` and `optionString`; one key per existing entry, from index 0.
    template <class EventDef>
    void WriteEventTexts(EventDef& event, std::string_view eventKey) const {
        event.titleString = Text(EventTitleKey(eventKey));
        for (std::size_t i = 0; i < event.eventString.size(); ++i)
            event.eventString[i] = Text(EventDescriptionKey(eventKey, i));
        for (std::size_t i = 0; i < event.initialOptions.size(); ++i)
            event.initialOptions[i] = Text(EventInitialOptionKey(eventKey, i));
        for (std::size_t i = 0; i < event.optionString.size(); ++i)
            event.optionString[i] = Text(EventOptionKey(eventKey, i));
    }

    // The owners of the card, event, relic and status definitions register here. Every
    // sink runs after each load, in registration order; one registered while a table is
    // loaded runs at once. The id removes it again.
    using TextSink = std::function<void(const LanguageManager&)>;
    int AddTextSink(std::string family, TextSink sink);
    void RemoveTextSink(int id);

    // ---- maintenance commands (debug log only) -------------------------------------

    // Logs "FOUND!!!" and the line number for every line whose key differs between the
    // English and the Russian table.
    void FindMisLines() const;
    // For every line of the Korean table, logs the text before and after trimming trailing
    // spaces and full stops (the table is not changed).
    void CorrectSyntax() const;
    // Logs every bracketed keyword of the Turkish table.
    void CheckKeywords() const;
    // Keys P, O and U run the three commands above; true if the key was one of them.
    bool HandleMaintenanceKey(char key) const;

private:
    std::optional<std::string> LoadTable(std::string_view table) const;  // the raw text, read now
    std::shared_ptr<const Table> ParsedTable(std::string_view table) const;  // null: no such table
    static void AddLines(Table& table, std::string_view txt, std::string_view tableName);
    static const std::shared_ptr<const Table>& EmptyTable();
    std::string KeywordEntry(std::string_view lowerKeyword, std::string_view written) const;
    void ReportMissing(const std::string& key) const;

    struct Sink {
        int id;
        std::string family;
        TextSink fn;
    };

    const eng::AssetStore& assets_;
    std::shared_ptr<const Table> strings_ = EmptyTable();
    std::string loadedTable_;
    bool initialized_ = false;  // InitializeLanguage has run at least once
    bool tableShared_ = false;  // see TableIsShared
    std::vector<Sink> sinks_;
    int nextSinkId_ = 1;
    mutable std::set<std::string> reportedMissing_;
};
