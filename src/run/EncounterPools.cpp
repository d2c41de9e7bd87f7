/*
 * Keeps the lists of encounters that are still to come and draws from them at random. The number
 * ranges give each list its full set of names, and Fill narrows that set to what the assets hold.
 * Draw walks the candidate lists in order, refills one only when it is empty, and takes its pick
 * from the first that has anything. The lists belong to the caller's run record and are changed in
 * place, while the memory of which fallbacks were logged is in the run session.
 */
#include "run/EncounterPools.h"

#include "engine/AssetStore.h"
#include "engine/Log.h"
#include "run/EncounterData.h"
#include "run/RunSession.h"
#include "core/RandomManager.h"

#include <algorithm>
#include <array>

namespace EncounterPools {

namespace {

// Both ends are included, so {17, 17} stands for a single encounter.
struct Range {
    int first;
    int last;
};

// [act][kind]: the numbers of the encounters in each list.
constexpr std::array<std::array<Range, 4>, 3> kRanges = {{
    {{{1, 4}, {5, 13}, {14, 16}, {17, 17}}},
    {{{1, 4}, {5, 11}, {12, 14}, {15, 16}}},
    {{{1, 3}, {4, 10}, {11, 13}, {14, 15}}},
}};

// Indexed by the value of Kind, so the order must follow that enum, as must the columns of kRanges
// and kLists.
constexpr const char* kKindNames[] = {"initial", "normal", "elite", "boss"};

bool ActInRange(int act) { return act >= 0 && act < static_cast<int>(kRanges.size()); }

bool Present(const eng::AssetStore* assets, const std::string& name) {
    return !assets || assets->Exists(EncounterData::kFolder, name);
}

// The lists to try, in order: the list itself, the lower kinds of its act, then the same kinds
// of the earlier acts.
std::vector<std::pair<int, Kind>> Candidates(int act, Kind kind) {
    std::vector<std::pair<int, Kind>> order;
    // For act 1 and ELITE the order is act 1 elite, normal, initial, then act 0 elite, normal,
    // initial. Kinds only go down, so a boss list is never tried for a lesser fight.
    for (int a = act; a >= 0; --a)
        for (int k = static_cast<int>(kind); k >= 0; --k) order.emplace_back(a, static_cast<Kind>(k));
    return order;
}

std::string ListName(int act, Kind kind) {
    // Acts count from 0 in code and from 1 in names and logs, hence the added 1.
    return "act " + std::to_string(act + 1) + " " + kKindNames[static_cast<int>(kind)];
}

}  // namespace

std::vector<std::string>* List(MapSaveData& pools, int act, Kind kind) {
    using L = std::vector<std::string> MapSaveData::*;
    // Pointers to members, one row per act and one column per kind, so that a single lookup serves
    // whichever run record is passed in.
    static constexpr L kLists[3][4] = {
        {&MapSaveData::availableInitialEncountersAct1, &MapSaveData::availableNormalEncountersAct1,
         &MapSaveData::availableEliteEncountersAct1, &MapSaveData::availableBossEncountersAct1},
        {&MapSaveData::availableInitialEncountersAct2, &MapSaveData::availableNormalEncountersAct2,
         &MapSaveData::availableEliteEncountersAct2, &MapSaveData::availableBossEncountersAct2},
        {&MapSaveData::availableInitialEncountersAct3, &MapSaveData::availableNormalEncountersAct3,
         &MapSaveData::availableEliteEncountersAct3, &MapSaveData::availableBossEncountersAct3},
    };
    if (!ActInRange(act)) return nullptr;
    return &(pools.*kLists[act][static_cast<int>(kind)]);
}

std::vector<std::string> Names(int act, Kind kind) {
    std::vector<std::string> names;
    if (!ActInRange(act)) return names;
    const Range r = kRanges[static_cast<size_t>(act)][static_cast<size_t>(kind)];
    for (int n = r.first; n <= r.last; ++n) names.push_back("Act" + std::to_string(act + 1) + "_" + std::to_string(n));
    return names;
}

bool Fill(MapSaveData& pools, int act, Kind kind, const eng::AssetStore* assets) {
    std::vector<std::string>* list = List(pools, act, kind);
    if (!list) return false;
    // Whatever was left is discarded first, so a refill never produces duplicates, and a false
    // result leaves the list empty.
    list->clear();
    for (std::string& name : Names(act, kind))
        if (Present(assets, name)) list->push_back(std::move(name));
    return !list->empty();
}

std::optional<std::string> Draw(MapSaveData& pools, int act, Kind kind, const eng::AssetStore* assets) {
    // Also guarantees that List gives no null pointer in the loop, since the candidates run from
    // this act down to 0.
    if (!ActInRange(act)) return std::nullopt;
    for (const auto& [a, k] : Candidates(act, kind)) {
        std::vector<std::string>* list = List(pools, a, k);
        // A stored list may name an encounter the assets no longer hold: it is dropped.
        std::erase_if(*list, [assets](const std::string& name) { return !Present(assets, name); });
        // The refill is attempted only for an empty list; one with names left is used as it
        // stands, so used encounters stay out.
        if (list->empty() && !Fill(pools, a, k, assets)) continue;
        if (a != act || k != kind) {
            // The insertion reports true only the first time. The key is the list asked for, so a
            // later switch to another substitute is not logged again.
            if (RunSession::Current().fallbacksLogged.insert(ListName(act, kind)).second)
                eng::LogWarn("encounter pool {} has no encounters yet: drawing from {} instead", ListName(act, kind),
                             ListName(a, k));
        }
        // The list has at least one name here, so the range is never empty. Candidates passed over
        // cost no roll: a successful draw takes one number from the Map stream.
        const int i = RandomManager::Get().Range(0, static_cast<int>(list->size()), RandomManager::RandomType::Map);
        // Copied out before the erase, which would destroy the string. Erasing keeps the order of
        // the rest, so the same rolls on the same list give the same encounters.
        std::string name = (*list)[static_cast<size_t>(i)];
        list->erase(list->begin() + i);
        return name;
    }
    eng::LogError("no encounter pool of act {} can be filled", act + 1);
    return std::nullopt;
}

}  // namespace EncounterPools
