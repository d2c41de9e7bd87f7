#pragma once
// Checks a stored run (GameData) as it is read, so that a damaged or hand-edited document can
// never show "Act 100" or start a fight at -5 health.
//
// A number out of range is repaired to the nearest valid value, and each repair is logged with
// the old and the new value. A run that cannot go on (a class the game does not have, a deck
// with no card the game knows) is set aside: its text is kept under "gameData.setaside" and the
// run is removed, in one transaction, so the player starts a new run and nothing is lost. Either
// way the player is told at the next main menu.
//
// Valid values of a stored run:
//   playerClass              SLIME or KOBOLD; anything else sets the run aside
//   baseLibraryCardList      names of known cards (others are dropped); none left sets it aside
//   currentAct               0 to 2: a run has three acts
//   mapStateData.currentStep 0 to 11: twelve steps an act (the -1 a beaten boss leaves before
//                            its rewards reads as 0, the step those rewards would lead to)
//   maxHp                    1 to 9999, the ceiling of every number on cards and moves
//   currentHp                1 to maxHp: a stored run's player is alive
//   maxMana                  0 to 9999
//   coin                     0 to 999999: never below 0, far above what a run can earn
//   difficultyLevel          0 to 99: far above any level unlocked one win at a time, and low
//                            enough that the enemies' growth of 1.05 per level stays an int
//   dailyChallange           one of the daily challenges
//   relicDataList            known relic types; other entries are dropped
//   map counters             0 to 36: nothing is counted more often than a run has steps
//   mapStateData.seed        0 to 9999
//   questDataFromRun         0 or more
#include "core/SaveData.h"

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace eng {
class AssetStore;
}
class SafeDocumentStore;

namespace RunDataValidation {

inline constexpr int kActCount = 3;
inline constexpr int kStepsPerAct = 12;
inline constexpr int kMostHealth = 9999;
inline constexpr int kMostMana = 9999;
inline constexpr int kMostCoins = 999999;
inline constexpr int kMostDifficulty = 99;
inline constexpr int kMostMapCount = kActCount * kStepsPerAct;
inline constexpr int kMostSeed = 9999;

inline constexpr const char* kSetAsideSuffix = ".setaside";

inline constexpr const char* kRepairedSentence =
    "Your saved run held values out of range; they were set to the nearest valid ones.";
inline constexpr const char* kSetAsideSentence =
    "Your saved run could not be continued and was set aside (its data is kept); please start a new run.";

struct Result {
    std::vector<std::string> repairs;  // one line a repaired field, as logged
    std::string setAsideReason;        // why the run cannot go on; empty when it can

    bool SetAside() const { return !setAsideReason.empty(); }
    bool Repaired() const { return !repairs.empty(); }
    // What the player is told, or nullopt for a run that was fine.
    std::optional<std::string> Notice() const;
};

using KnownCards = std::set<std::string, std::less<>>;

// Repairs `run` in place and says what it did. With `knownCards` empty the deck's names are not
// checked (there is no card library to ask), only that the deck is not empty.
Result Validate(GameData& run, const KnownCards& knownCards = {});

// Names of every card asset a run deck may name ("Cards/Classes" and "Cards"); empty without
// assets. A card's name is its asset name.
KnownCards KnownCardNames(const eng::AssetStore* assets);

// Keeps the stored text of `key` under key + ".setaside" (".setaside2", ... when taken) and
// removes the document and its good copy, in one transaction. False (logged) when not written.
bool SetAside(SafeDocumentStore& documents, const std::string& key);

// The whole check of a run just read from the store under `key`: validates it; writes a
// repaired run back at once; sets an unusable one aside and resets `run`. Answers the sentence
// for the player's notice, nullopt when the run was fine.
std::optional<std::string> CheckStoredRun(std::optional<GameData>& run, SafeDocumentStore& documents,
                                          const std::string& key, const eng::AssetStore* assets);

}  // namespace RunDataValidation
