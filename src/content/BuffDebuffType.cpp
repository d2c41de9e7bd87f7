/*
 * Converts statuses to names and back through one table, where a name's position is its
 * enumerator's number. Both directions read the same table, so a name found by one is the name
 * returned by the other.
 */
#include "content/BuffDebuffType.h"

#include <array>

namespace {
// The order has to follow the enumerators: inserting a name in the middle shifts each later one.
// Too many names fail to compile, but too few leave empty entries at the end.
constexpr std::array<std::string_view, kBuffDebuffTypeCount> kNames = {
    "POWER",
    "TOUGHNESS",
    "EXPOSED",
    "FRAGILE",
    "WEAK",
    "INVINCIBLE",
    "BARRIER",
    "GOOP",
    "BRUTESLIME",
    "CHAOTICSLIME",
    "DEFENDERSLIME",
    "ACIDICSLIME",
    "MEGASLIME",
    "APOCALYPSESLIME",
    "MOUNTAINSLIME",
    "QUEENSLIME",
    "DEVOURERSLIME",
    "EFFICIENCY",
    "BURNOUT",
    "MEND",
    "ACIDICFORM",
    "RELENTLESSGOOP",
    "GREED",
    "GOOPLAND",
    "HARDENEDGOOP",
    "STICKYGOOP",
    "SLIMY",
    "PROJECTGREEN",
    "ENERGISE",
    "ROLLINGSTRIKE",
    "OFFENSIVEFORM",
    "MINION",
    "THORN",
    "SPIKYFORM",
    "MIRRORFORM",
    "SLIMEKING",
    "SKIPPINGSTONES",
    "BERSERK",
    "SPORE",
    "WOODSHELL",
    "HEX",
    "LEECH",
    "RESTLESS",
    "DUMMY",
    "WRITHE",
    "OVERLOAD",
    "BURN",
    "EMPOWER",
    "HARVESTESSENCE",
    "CONFUSION",
    "PICKPOCKET",
    "HARDSHELL",
    "HARDEN",
    "BEETLE",
    "TIMEMASTER",
    "BLOODBOUND",
    "DIAMONDBODY",
    "SAFEGUARD",
    "TACTICS",
    "BERSERKERRAGE",
    "CAUTION",
    "FILTER",
    "HOARDER",
    "LASTDAB",
    "OVERTHINKER",
    "PACIFISM",
    "PAYWITHBLOOD",
    "PILEUP",
    "QUANTUM",
    "RECKLESSNESS",
    "RECUPERATE",
    "RECYCLE",
    "SCRAPPER",
    "TROLLBLOOD",
    "TURTLESTANCE",
    "READINESS",
};
}  // namespace

std::string_view BuffDebuffTypeName(BuffDebuffType type) {
    const int i = static_cast<int>(type);
    // The check comes before the cast to size_t, which would turn a negative number into a huge
    // index.
    if (i < 0 || i >= kBuffDebuffTypeCount) return "";
    return kNames[static_cast<size_t>(i)];
}

// A linear, case-sensitive search: "GOOP" matches at index 7, while "goop" gives nullopt.
std::optional<BuffDebuffType> BuffDebuffTypeFromName(std::string_view name) {
    for (size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == name) return static_cast<BuffDebuffType>(i);
    return std::nullopt;
}
