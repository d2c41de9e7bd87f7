#pragma once
// JSON text from outside the program (content files, saved documents) is parsed here, within
// bounds. nlohmann's parser builds nested values without recursion, but copying, comparing and
// writing a value recurses once per level of nesting, so a text nested a hundred thousand deep
// would exhaust the stack later, far from where it was read. A text that nests deeper, or is
// larger, than any real file could is refused before it is parsed.
#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

// The game's files nest five levels at most (an enemy's move's effect line).
constexpr int kMaxJsonDepth = 64;
// The largest real file is a few tens of kilobytes.
constexpr std::size_t kMaxJsonBytes = std::size_t{4} << 20;

// The deepest nesting of arrays and objects in the text; brackets inside strings do not count.
// Stops counting once it passes `limit` (and answers limit + 1). Malformed text is measured as
// far as it goes: the parser refuses it afterwards.
int JsonNestingDepth(std::string_view text, int limit = kMaxJsonDepth);

// The parsed value, or nullopt with the reason in `error`: too large, nested too deep, or not
// JSON (the parser's message).
template <class Json>
std::optional<Json> ParseJsonText(std::string_view text, std::string& error);

extern template std::optional<nlohmann::json> ParseJsonText<nlohmann::json>(std::string_view, std::string&);
extern template std::optional<nlohmann::ordered_json> ParseJsonText<nlohmann::ordered_json>(std::string_view,
                                                                                            std::string&);

}  // namespace eng
