#pragma once
// What one game has made of its content: the status templates it loaded, the lookup that
// localises card texts (installed by its LanguageManager), the source card numbers read, and
// the texts already warned about. The game session holds one and makes it current on its
// thread for the session's life; outside a game there is none, and readers answer their plain
// defaults (texts as written, numbers from the default source, a warning every time).
//
// Never: reads files by itself (the templates load through the running engine's assets), or is
// reached from another thread.
#include "content/StatusTemplates.h"

#include <functional>
#include <set>
#include <string>

class ValueSource;

class LoadedContent {
public:
    LoadedContent();
    ~LoadedContent();
    LoadedContent(const LoadedContent&) = delete;
    LoadedContent& operator=(const LoadedContent&) = delete;

    // The current game's, or nullptr outside a game.
    static LoadedContent* Find();

    StatusTemplates statusTemplates;
    // Localises a card text (mode as LanguageManager::GetTextFromString); unset = as written.
    std::function<std::string(const std::string&, int mode)> textLookup;
    // Installed, not owned; nullptr = the default source.
    ValueSource* valueSource = nullptr;
    // Texts already warned about (a repeat count over the limit is said once per text).
    std::set<std::string, std::less<>> warnedRepeatTexts;
};
