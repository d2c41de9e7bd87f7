#pragma once
// Content files reach their readers the way the asset store reads them: parsed within the
// bounds of engine/JsonText.h. Text the parser refuses stops there (the store logs it).
#include "engine/JsonText.h"

#include <optional>
#include <string>
#include <string_view>

namespace fuzz {

inline std::optional<nlohmann::json> ParseAsset(std::string_view text) {
    std::string error;
    auto json = eng::ParseJsonText<nlohmann::json>(text, error);
    FUZZ_CHECK(json.has_value() || !error.empty(), std::string(text));  // a refusal always says why
    return json;
}

template <class E>
bool InRange(E value, int count) {
    return static_cast<int>(value) >= 0 && static_cast<int>(value) < count;
}

}  // namespace fuzz
