#pragma once
// The saved documents on top of the preference store, kept so that an unreadable document
// never silently costs the player their progress.
//
// Every document "K" is written together with its last good copy "K.good" in one transaction.
// When "K" no longer reads (a reader says so), its text is kept under "K.unreadable" for
// inspection, the problem is logged, and "K.good" takes its place, in the store too. When the
// good copy does not read either, the backups of the store file are searched, newest first, for
// a copy of "K" (or of "K.good") that reads. Only when none does is the document treated as
// absent (the caller rebuilds it from its defaults, and still says so). Several documents
// written together commit together or not at all, so a crash can never leave one of them newer
// than the others.
//
// A store that is not persistent (the file could not be opened for writing) takes the writes
// into memory, so the session stays coherent, and reports every one of them as not saved.
#include "engine/PreferenceStore.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class SafeDocumentStore {
public:
    enum class ReadResult {
        ABSENT,       // no document (missing or empty)
        OK,           // the stored text read
        RECOVERED,    // the stored text did not read; the last good copy did and replaced it
        FROM_BACKUP,  // neither read; a backup's copy did and replaced both
        LOST,         // nothing read; the bad text was set aside and the document removed
    };

    // Takes the text in when it reads; otherwise leaves everything as it was, says why in
    // `error` and answers false.
    using Reader = std::function<bool(const std::string& text, std::string& error)>;

    // `backups`: the store's backup files, newest first, read only when both copies fail.
    explicit SafeDocumentStore(eng::PreferenceStore& store, bool persistent = true,
                               std::vector<std::filesystem::path> backups = {})
        : store_(store), persistent_(persistent), backups_(std::move(backups)) {}

    ReadResult Read(const std::string& key, const Reader& reader);

    // The stored text as it is, unparsed; nullopt when absent.
    std::optional<std::string> Raw(const std::string& key) const { return store_.Get(key); }

    // Writes every document with its good copy in one transaction; an empty text removes the
    // document and its good copy. `what` names the write in the log. False (and logged) when
    // nothing reached the disk; what was stored before is then unchanged.
    bool Write(const std::vector<std::pair<std::string, std::string>>& documents, std::string_view what);
    // The same for texts that may be written later (eng::StoredValue::Deferred): an in-memory
    // store turns a document into text only when it is read.
    bool WriteValues(const std::vector<std::pair<std::string, eng::StoredValue>>& documents, std::string_view what);

    // Removes every key, side keys included, in one transaction.
    bool RemoveAll();

    static std::string GoodKey(const std::string& key) { return key + ".good"; }
    static std::string UnreadableKey(const std::string& key) { return key + ".unreadable"; }

    bool Persistent() const { return persistent_; }
    eng::PreferenceStore& Store() { return store_; }

private:
    // The first copy of the document in the backups that reads, taken in by `reader`.
    std::optional<std::string> ReadableBackupCopy(const std::string& key, const std::string& badText,
                                                  const Reader& reader) const;

    eng::PreferenceStore& store_;
    bool persistent_;
    std::vector<std::filesystem::path> backups_;
};
