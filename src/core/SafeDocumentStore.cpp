/*
 * Reads and writes documents so that each has a second copy to fall back on. Read tries the
 * document, then its good copy, then the backups, and stops at the first text the reader accepts;
 * accepting also takes the text in, so no further copy is offered after that. Writing goes through
 * WriteValues, which hands a document and its good copy to the store in one call. A store that is
 * not persistent still gets the changes, but WriteValues and RemoveAll then answer false.
 */
#include "core/SafeDocumentStore.h"

#include "engine/Log.h"
#include "engine/StoreOpener.h"

SafeDocumentStore::ReadResult SafeDocumentStore::Read(const std::string& key, const Reader& reader) {
    const auto text = store_.Get(key);
    if (!text) return ReadResult::ABSENT;

    std::string error;
    if (reader(*text, error)) {
        // Whatever last read cleanly is the good copy, also for a document written before
        // good copies were kept.
        if (persistent_ && store_.Get(GoodKey(key)) != text) store_.Set(GoodKey(key), *text);
        return ReadResult::OK;
    }

    eng::LogError("saved document {} cannot be read ({}); its text is kept under {}", key, error,
                  UnreadableKey(key));
    const auto good = store_.Get(GoodKey(key));
    std::string goodError = "there is none";
    // A good copy with the same text would fail in the same way, so it is not offered to the
    // reader.
    if (good && *good != *text && reader(*good, goodError)) {
        store_.SetMany({{UnreadableKey(key), *text}, {key, *good}});
        eng::LogWarn("saved document {} was restored from its last good copy", key);
        return ReadResult::RECOVERED;
    }
    // The reader was not asked in this case, so goodError would still say that there is no copy.
    if (good && *good == *text) goodError = "it holds the same text";
    eng::LogError("no good copy of saved document {} can be read ({}); looking in the backups", key, goodError);
    if (auto copy = ReadableBackupCopy(key, *text, reader)) {
        // Both copies are replaced because neither was usable. In the branch above the good copy
        // had just been read, so it stays as it is.
        store_.SetMany({{UnreadableKey(key), *text}, {key, *copy}, {GoodKey(key), *copy}});
        return ReadResult::FROM_BACKUP;
    }
    eng::LogError("no backup holds a readable copy of saved document {}; it starts again from its defaults", key);
    store_.SetMany({{UnreadableKey(key), *text}, {key, ""}});
    return ReadResult::LOST;
}

std::optional<std::string> SafeDocumentStore::ReadableBackupCopy(const std::string& key, const std::string& badText,
                                                                  const Reader& reader) const {
    // Both keys are tried in one file before the next file is opened, so the good copy in a newer
    // backup wins over the document in an older one.
    for (const auto& backup : backups_) {
        for (const std::string& copyKey : {key, GoodKey(key)}) {
            auto copy = eng::StoredValueIn(backup, copyKey);
            std::string error;
            if (!copy || *copy == badText || !reader(*copy, error)) continue;
            eng::LogWarn("saved document {} was restored from {} of {}", key, copyKey, backup.string());
            return copy;
        }
    }
    return std::nullopt;
}

bool SafeDocumentStore::Write(const std::vector<std::pair<std::string, std::string>>& documents,
                              std::string_view what) {
    std::vector<std::pair<std::string, eng::StoredValue>> values;
    values.reserve(documents.size());
    for (const auto& [key, text] : documents) values.emplace_back(key, text);
    return WriteValues(values, what);
}

bool SafeDocumentStore::WriteValues(const std::vector<std::pair<std::string, eng::StoredValue>>& documents,
                                    std::string_view what) {
    // The good copy shares the document's value: a deferred text is written once for both.
    std::vector<std::pair<std::string, eng::StoredValue>> rows;
    rows.reserve(documents.size() * 2);
    for (const auto& [key, value] : documents) {
        rows.emplace_back(key, value);
        rows.emplace_back(GoodKey(key), value);
    }
    // Called before the persistent check, so that later reads in this session see the new texts
    // even when nothing can reach the disk.
    const bool written = store_.SetManyValues(rows);
    if (!persistent_) {
        eng::LogError("{} not saved: the preference store cannot be written this session", what);
        return false;
    }
    if (!written) {
        eng::LogError("saving {} failed; the documents stored before are kept unchanged", what);
        return false;
    }
    return true;
}

bool SafeDocumentStore::RemoveAll() {
    std::vector<std::pair<std::string, std::string>> rows;
    // An empty text removes its key, so clearing the store is a single SetMany.
    for (auto& key : store_.Keys()) rows.emplace_back(std::move(key), std::string());
    const bool removed = store_.SetMany(rows);
    if (!persistent_) {
        eng::LogError("removing every saved document not saved: the preference store cannot be written this session");
        return false;
    }
    if (!removed) eng::LogError("removing every saved document failed; the stored documents are kept");
    return removed;
}
