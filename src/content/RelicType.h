#pragma once
// The relic types and relic pools, with their fixed stored values (saved with the run).
// NULL_RELIC (0) means "no relic": the member is written "NULL" in saved data and in the
// name helpers, but NULL is a macro in C++, so the enumerator carries a suffix.
#include <optional>
#include <string_view>

enum class RelicType : int {
    NULL_RELIC = 0,  // no relic; "NULL" by name
    GOOPCORE = 1,
    BREASTPLATE = 2,
    SPIKEDMACE = 3,
    BANDAGE = 4,
    BOBIN = 5,
    TORCH = 6,
    MUG = 7,
    ONYX = 8,
    ORANGE = 9,
    KNIFE = 10,
    QUILL = 11,
    SWORD = 12,
    PIPE = 13,
    REDMASK = 14,
    RUBY = 15,
    HELM = 16,
    KUNAI = 17,
    WOLFSHEART = 18,
    DEVILSPICK = 19,
    BLACKBELT = 20,
    MELON = 21,
    CHAKRAM = 22,
    GARLIC = 23,
    VITAMINS = 24,
    JAROFOOZE = 25,
    WRESTLINGHELMET = 26,
    ACIDPOTION = 27,
    LOLLIPOP = 28,
    SELFAIDKIT = 29,
    DRAGONHELM = 30,
    GEAR = 31,
    SWISSKNIFE = 32,
    COAL = 33,
    POCKETWATCH = 34,
    PHOENIXSFEATHER = 35,
    POMEGRANATE = 36,
    DIAMONDRING = 37,
    RUBIKSCUBE = 38,
    HOLYBONE = 39,
    COPPERBRACELET = 40,
    HORSESHOE = 41,
    SUGARBOWL = 42,
    RINGOFSILVIANUS = 43,
    VIKINGPENDANT = 44,
    BOOMBOX = 45,
    BUDDHAIDOL = 46,
    ENIGMA = 47,
    HERMESBOOTS = 48,
    PHILOSOPHERSSTONE = 49,
    RODOFASCLEPIUS = 50,
    AZTECGOLD = 51,
    CURSEDIDOL = 52,
    URANIUMBAR = 53,
    NECRONOMICON = 54,
    MAGICMUSHROOM = 55,
    CROSS = 56,
    BUCKLER = 57,
    COGWHEEL = 58,
    CURSEDRING = 59,
    KAMA = 60,
    MOSS = 61,
    POLISHEDARMOR = 62,
    RAPIER = 63,
    RUNICCUBE = 64,
    STEROID = 65,
    TINFOIL = 66,
    NONE = 67,
};

inline constexpr int kRelicTypeCount = 68;

// Where a relic can come from: random rewards and shops draw COMMON, RARE and EPIC, the boss
// reward BOSS; EVENT and CLASS relics are only ever handed out by type.
enum class RelicDropType : int { COMMON = 0, RARE = 1, EPIC = 2, BOSS = 3, EVENT = 4, CLASS = 5 };

inline constexpr int kRelicDropTypeCount = 6;

// Member name ("GOOPCORE", "NULL" for NULL_RELIC) and back; "" / nullopt outside the enum.
std::string_view RelicTypeName(RelicType type);
std::optional<RelicType> RelicTypeFromName(std::string_view name);
std::string_view RelicDropTypeName(RelicDropType dropType);
std::optional<RelicDropType> RelicDropTypeFromName(std::string_view name);
