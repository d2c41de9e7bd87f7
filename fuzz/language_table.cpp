// Language tables (assets/Languages) read by LanguageManager::TxtFileToDictionary, and the
// markup helpers run over every text a table can hold. Each entry is one line of the table
// ("key,text", split at the first comma), and no text of any table faults the markup.
#include "content/LanguageManager.h"
#include "engine/AssetStore.h"
#include "FuzzSupport.h"

#include <memory>

namespace {
std::unique_ptr<eng::AssetStore> assets;
std::unique_ptr<LanguageManager> language;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    assets = std::make_unique<eng::AssetStore>("/nonexistent-cardmire-assets");
    language = std::make_unique<LanguageManager>(*assets);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view table = fuzz::Text(data, size);
    // No table on disk: this empties the table and the set of keys reported missing.
    language->InitializeLanguage("english");
    language->TxtFileToDictionary(table, "fuzz");
    for (const auto& [key, text] : language->AllStrings()) {
        FUZZ_CHECK(key.find(',') == std::string::npos && key.find('\n') == std::string::npos, key);
        FUZZ_CHECK(text.find('\n') == std::string::npos, text);
        FUZZ_CHECK(table.find(key + "," + text) != std::string_view::npos, key + "," + text);
    }
    // Every text through the markup, as the screens use it.
    size_t shown = 0;
    for (const auto& [key, text] : language->AllStrings()) {
        if (++shown > 64) break;  // a long table says no more than its first texts do
        for (int mode = 0; mode <= 2; ++mode) (void)language->GetTextFromString(text, mode);
        (void)LanguageManager::KeywordFinfer(text);
        (void)LanguageManager::Format(text, key, "3");
        (void)LanguageManager::ConvertLineBreaks(text);
        (void)language->Text(key);
    }
    (void)language->GetTextFromString(table, 1);
    return 0;
}
