/*
 * Translates relic types and relic pools to their member names and back. Both directions share one
 * table per enum, in which an entry's position is the enumerator's stored value, so finding a name
 * is an index and finding a value is a scan.
 */
#include "content/RelicType.h"

#include <array>

namespace {
// Must stay in enumerator order. One name too few still compiles and leaves the last slot empty,
// so that type would read as "".
constexpr std::array<std::string_view, kRelicTypeCount> kNames = {
    "NULL",          "GOOPCORE",       "BREASTPLATE",     "SPIKEDMACE",   "BANDAGE",       "BOBIN",
    "TORCH",         "MUG",            "ONYX",            "ORANGE",       "KNIFE",         "QUILL",
    "SWORD",         "PIPE",           "REDMASK",         "RUBY",         "HELM",          "KUNAI",
    "WOLFSHEART",    "DEVILSPICK",     "BLACKBELT",       "MELON",        "CHAKRAM",       "GARLIC",
    "VITAMINS",      "JAROFOOZE",      "WRESTLINGHELMET", "ACIDPOTION",   "LOLLIPOP",      "SELFAIDKIT",
    "DRAGONHELM",    "GEAR",           "SWISSKNIFE",      "COAL",         "POCKETWATCH",   "PHOENIXSFEATHER",
    "POMEGRANATE",   "DIAMONDRING",    "RUBIKSCUBE",      "HOLYBONE",     "COPPERBRACELET", "HORSESHOE",
    "SUGARBOWL",     "RINGOFSILVIANUS", "VIKINGPENDANT",  "BOOMBOX",      "BUDDHAIDOL",    "ENIGMA",
    "HERMESBOOTS",   "PHILOSOPHERSSTONE", "RODOFASCLEPIUS", "AZTECGOLD",  "CURSEDIDOL",    "URANIUMBAR",
    "NECRONOMICON",  "MAGICMUSHROOM",  "CROSS",           "BUCKLER",      "COGWHEEL",      "CURSEDRING",
    "KAMA",          "MOSS",           "POLISHEDARMOR",   "RAPIER",       "RUNICCUBE",     "STEROID",
    "TINFOIL",       "NONE",
};

constexpr std::array<std::string_view, kRelicDropTypeCount> kDropNames = {
    "COMMON", "RARE", "EPIC", "BOSS", "EVENT", "CLASS",
};

template <class Enum, size_t N>
std::string_view NameOf(const std::array<std::string_view, N>& names, Enum value) {
    const int i = static_cast<int>(value);
    // The enum can hold a number cast from outside its range: relic type 68 gives "" instead of
    // reading past the table.
    if (i < 0 || static_cast<size_t>(i) >= N) return "";
    return names[static_cast<size_t>(i)];
}

// Matches exactly, letter case included: "RUBY" is found at index 15 and gives value 15, "ruby"
// gives nullopt. "NULL" is an entry too and gives NULL_RELIC, not nullopt.
template <class Enum, size_t N>
std::optional<Enum> FromName(const std::array<std::string_view, N>& names, std::string_view name) {
    for (size_t i = 0; i < N; ++i)
        if (names[i] == name) return static_cast<Enum>(i);
    return std::nullopt;
}
}  // namespace

std::string_view RelicTypeName(RelicType type) { return NameOf(kNames, type); }
std::optional<RelicType> RelicTypeFromName(std::string_view name) { return FromName<RelicType>(kNames, name); }
std::string_view RelicDropTypeName(RelicDropType dropType) { return NameOf(kDropNames, dropType); }
std::optional<RelicDropType> RelicDropTypeFromName(std::string_view name) {
    return FromName<RelicDropType>(kDropNames, name);
}
