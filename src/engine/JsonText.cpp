/*
 * Turns JSON text into a value, or into an empty result with a message. Size is checked first,
 * then nesting, by a scan that counts instead of recursing; only text within both limits reaches
 * the parser.
 */
#include "engine/JsonText.h"

namespace eng {

// Brackets inside strings do not count: {"a":["]["]} gives 2. A result of limit + 1 means only
// "too deep", as the scan stops there.
int JsonNestingDepth(std::string_view text, int limit) {
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
            continue;
        }
        switch (c) {
            case '"': inString = true; break;
            case '[':
            case '{':
                if (++depth > deepest) deepest = depth;
                if (deepest > limit) return limit + 1;
                break;
            case ']':
            case '}':
                // A stray closing bracket cannot push the count below zero and hide later nesting;
                // rejecting it is left to the parser.
                if (depth > 0) --depth;
                break;
            default: break;
        }
    }
    return deepest;
}

template <class Json>
std::optional<Json> ParseJsonText(std::string_view text, std::string& error) {
    if (text.size() > kMaxJsonBytes) {
        error = "the text is " + std::to_string(text.size()) + " bytes long, more than the " +
                std::to_string(kMaxJsonBytes) + " a file may have";
        return std::nullopt;
    }
    if (JsonNestingDepth(text) > kMaxJsonDepth) {
        error = "lists and objects nest more than " + std::to_string(kMaxJsonDepth) + " levels deep";
        return std::nullopt;
    }
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::exception& e) {
        // `error` is written only on failure; after a success it holds whatever the caller had in
        // it.
        error = e.what();
        return std::nullopt;
    }
}

// The template's body is in this source file, so other files can link against these two types
// only.
template std::optional<nlohmann::json> ParseJsonText<nlohmann::json>(std::string_view, std::string&);
template std::optional<nlohmann::ordered_json> ParseJsonText<nlohmann::ordered_json>(std::string_view, std::string&);

}  // namespace eng
