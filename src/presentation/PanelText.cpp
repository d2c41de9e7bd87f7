/*
 * Builds display text in a fixed order: the slime placeholder's letter is cut while the raw token
 * is still there, then keywords are localised, then values are filled in.
 */
#include "presentation/PanelText.h"

#include "content/LanguageManager.h"

std::string PanelText(std::string_view description, std::string_view x, std::optional<int> slimeStrength, int keywordMode) {
    std::string text(description);
    constexpr std::string_view kSlime = "{slime}";
    if (slimeStrength) {
        const size_t at = text.find(kSlime);
        // "{slime}X damage" becomes "{slime} damage"; a token that ends the text has no letter to
        // cut.
        if (at != std::string::npos && at + kSlime.size() < text.size()) text.erase(at + kSlime.size(), 1);
    }
    if (const LanguageManager* lang = LanguageManager::instance) text = lang->GetTextFromString(text, keywordMode);
    const std::string strength = slimeStrength ? std::to_string(*slimeStrength) : std::string();
    return LanguageManager::Format(text, x, strength);
}
