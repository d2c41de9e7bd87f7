#pragma once
// One stored document read the way the game reads it at start-up: SaveLoadManager over an
// in-memory preference store, its last good copy and the recovery included. The input is the
// stored text; a record separator byte (0x1E) in it splits off the text of the good copy
// (without one, the good copy is the record's default form).
//
// Properties, for every input:
//   - the live record comes whole from one text: the stored one when it reads, else the good
//     copy, else the record's fresh defaults; never a mixture;
//   - a text that does not read is set aside under "<key>.unreadable" and the player is told;
//   - a text that reads writes back to text that reads to the same record, and that text is
//     the one written again (parse, write, parse, compare);
//   - what the manager saves, a second manager over the same store loads unchanged.
#include "core/SaveData.h"
#include "core/SaveLoadManager.h"
#include "engine/PreferenceStore.h"
#include "FuzzSupport.h"

#include <memory>
#include <optional>
#include <string>

namespace fuzz {

// The record of a text, written and read again: it must come back the same, and write the same.
template <class Record>
void CheckRoundTrip(const Record& record, const std::string& source) {
    const std::string written = SaveDataToText(record);
    std::string error;
    const std::optional<Record> reread = TrySaveDataFromText<Record>(written, &error);
    FUZZ_CHECK(reread.has_value(), "written as\n" + written + "\nwhich does not read: " + error + "\nfrom\n" + source);
    FUZZ_CHECK(*reread == record, "written as\n" + written + "\nreads as another record; from\n" + source);
    FUZZ_CHECK(SaveDataToText(*reread) == written,
               "written as\n" + written + "\nthen as\n" + SaveDataToText(*reread) + "\nfrom\n" + source);
}

// Document describes one stored document:
//   Record; kKey; Live Load(SaveLoadManager&) (the live record after the game's load, nullopt
//   when the manager holds none); bool Holds(const Live&, const Record& read) (the live record
//   is what the game makes of `read`); bool KeepsText(const Record& read) (the game keeps the
//   text read as it is, and as its good copy); bool IsFresh(const Live&) (what the game holds when no
//   text reads); bool Save(SaveLoadManager&, const Live&) (the live record made the manager's
//   and written the way the game writes it).
template <class Document>
int FuzzStoredDocument(std::string_view input) {
    using Record = typename Document::Record;
    const std::string key = Document::kKey;
    const size_t separator = input.find('\x1e');
    const std::string stored(input.substr(0, separator));
    const std::string good =
        separator == std::string_view::npos ? SaveDataToText(Record{}) : std::string(input.substr(separator + 1));

    const std::optional<Record> storedRecord = TrySaveDataFromText<Record>(stored);
    if (storedRecord) CheckRoundTrip(*storedRecord, stored);

    auto store = eng::PreferenceStore::InMemory();
    store->SetMany({{key, stored}, {SafeDocumentStore::GoodKey(key), good}});
    auto live = [&] {
        SaveLoadManager manager(*store, nullptr);
        auto loaded = Document::Load(manager);
        const bool setAside = !stored.empty() && store->Get(SafeDocumentStore::UnreadableKey(key)) == stored;
        if (setAside) FUZZ_CHECK(manager.recoveredNotice.has_value(), "set aside without a word:\n" + stored);
        if (stored.empty()) {
            FUZZ_CHECK(Document::IsFresh(loaded), "no document, yet the record is not fresh");
        } else if (!setAside) {
            FUZZ_CHECK(storedRecord.has_value(), "kept a text that does not read:\n" + stored);
            FUZZ_CHECK(Document::Holds(loaded, *storedRecord), "the live record is not the stored one:\n" + stored);
            if (Document::KeepsText(*storedRecord))
                FUZZ_CHECK(store->Get(SafeDocumentStore::GoodKey(key)) == stored, "the good copy is not the text read");
        } else {
            const auto now = store->Get(key);
            const auto goodRecord = good != stored ? TrySaveDataFromText<Record>(good) : std::nullopt;
            if (goodRecord && Document::Holds(loaded, *goodRecord)) {
                // Restored from the good copy, which the store now holds (as the game keeps it).
                if (Document::KeepsText(*goodRecord)) FUZZ_CHECK(now == good, "the good copy was not restored");
            } else {
                // Nothing read: the fresh record, which the game may write at once.
                FUZZ_CHECK(Document::IsFresh(loaded), "nothing read, yet the record is not fresh:\n" + stored);
            }
            if (now) {
                const auto kept = TrySaveDataFromText<Record>(*now);
                FUZZ_CHECK(kept && Document::Holds(loaded, *kept), "the store holds another record:\n" + *now);
            }
        }
        return loaded;
    }();

    // What the game writes back, a second start reads unchanged.
    {
        SaveLoadManager writer(*store, nullptr);
        FUZZ_CHECK(Document::Save(writer, live), "the write was refused");
    }
    SaveLoadManager reader(*store, nullptr);
    const auto reloaded = Document::Load(reader);
    FUZZ_CHECK(!reader.recoveredNotice.has_value(), "what the game wrote does not read again");
    FUZZ_CHECK(reloaded == live, "what the game wrote reads as another record");
    return 0;
}

}  // namespace fuzz
