/*
 * Decides whether a run read from the store can go on, and mends it in place when it can.
 * CheckStoredRun leads: it gathers the card names, hands the run to Validate, and then either
 * writes the mended run back or moves the stored text aside and clears the run in memory. Validate
 * first settles the two things that cannot be mended, an unknown class and an empty deck, and then
 * clamps the numbers. A Repairer carries the shared Result through the helpers; a field that was
 * fine adds no line to it, so a Result without repairs or a reason means nothing had to change.
 */
#include "core/RunDataValidation.h"

#include "core/SafeDocumentStore.h"
#include "engine/AssetStore.h"
#include "engine/Log.h"

#include <algorithm>
#include <utility>

namespace RunDataValidation {

namespace {

// Repairs one field and notes it; `what` names the field as the log shows it.
class Repairer {
public:
    explicit Repairer(Result& result) : result_(result) {}

    void Clamp(const char* what, int& value, int lowest, int highest) {
        const int repaired = std::clamp(value, lowest, highest);
        if (repaired == value) return;
        Note(std::string(what) + " " + std::to_string(value) + " is outside " + std::to_string(lowest) + " to " +
             std::to_string(highest) + "; set to " + std::to_string(repaired));
        value = repaired;
    }

    void AtLeastZero(const char* what, int& value) {
        if (value >= 0) return;
        Note(std::string(what) + " " + std::to_string(value) + " is below 0; set to 0");
        value = 0;
    }

    // The log comes before the push because the line is moved into the result.
    void Note(std::string line) {
        eng::LogWarn("stored run: {}", line);
        result_.repairs.push_back(std::move(line));
    }

private:
    Result& result_;
};

bool KnownClass(Card::Class playerClass) {
    return playerClass == Card::Class::SLIME || playerClass == Card::Class::KOBOLD;
}

// Both ends are excluded, so neither NULL_RELIC nor NONE counts as a relic a run can hold.
bool KnownRelic(RelicType type) { return type > RelicType::NULL_RELIC && type < RelicType::NONE; }

void RepairRelics(GameData& run, Repairer& repair) {
    auto& relics = run.relicDataList;
    for (auto it = relics.begin(); it != relics.end();) {
        if (KnownRelic(it->relicType)) {
            ++it;
            continue;
        }
        repair.Note("relic type " + std::to_string(static_cast<int>(it->relicType)) + " is unknown; left out");
        // erase answers the iterator of the next entry, so the loop steps on by itself only in the
        // branch that keeps one.
        it = relics.erase(it);
    }
}

void RepairDeck(GameData& run, const KnownCards& knownCards, Repairer& repair) {
    // Without this return an empty set would drop the whole deck, and Validate would then set the
    // run aside.
    if (knownCards.empty()) return;
    auto& deck = run.baseLibraryCardList;
    for (auto it = deck.begin(); it != deck.end();) {
        if (knownCards.contains(*it)) {
            ++it;
            continue;
        }
        repair.Note("deck card '" + *it + "' is not a known card; left out");
        it = deck.erase(it);
    }
}

void RepairMap(MapStateData& map, Repairer& repair) {
    // -1 is where a beaten boss leaves the step until its rewards move it to 0.
    repair.Clamp("currentStep", map.currentStep, 0, kStepsPerAct - 1);
    repair.Clamp("shopsVisitCount", map.shopsVisitCount, 0, kMostMapCount);
    repair.Clamp("normalFightCount", map.normalFightCount, 0, kMostMapCount);
    repair.Clamp("eliteFightCount", map.eliteFightCount, 0, kMostMapCount);
    repair.Clamp("eventCount", map.eventCount, 0, kMostMapCount);
    repair.Clamp("restCount", map.restCount, 0, kMostMapCount);
    repair.Clamp("seed", map.seed, 0, kMostSeed);
}

void RepairStatistics(QuestDataFromRun& q, Repairer& repair) {
    repair.AtLeastZero("enemiesKilled", q.enemiesKilled);
    repair.AtLeastZero("damageDealt", q.damageDealt);
    repair.AtLeastZero("bossKilled", q.bossKilled);
    repair.AtLeastZero("healRestored", q.healRestored);
    repair.AtLeastZero("act3Reached", q.act3Reached);
    repair.AtLeastZero("collectedRelicCount", q.collectedRelicCount);
    repair.AtLeastZero("elitesKilled", q.elitesKilled);
    repair.AtLeastZero("eventsVisited", q.eventsVisited);
    repair.AtLeastZero("restCampHealCount", q.restCampHealCount);
    repair.AtLeastZero("actsCompleted", q.actsCompleted);
    repair.AtLeastZero("powerGained", q.powerGained);
    repair.AtLeastZero("armorGained", q.armorGained);
    repair.AtLeastZero("cardDepleted", q.cardDepleted);
}

}  // namespace

std::optional<std::string> Result::Notice() const {
    // The reason is asked first: a run may have lost cards to RepairDeck and still end up set
    // aside, and then the player is told of that alone.
    if (SetAside()) return std::string(kSetAsideSentence);
    if (Repaired()) return std::string(kRepairedSentence);
    return std::nullopt;
}

Result Validate(GameData& run, const KnownCards& knownCards) {
    Result result;
    Repairer repair(result);

    // An unknown class ends the check before anything in the run is changed.
    if (!KnownClass(run.playerClass)) {
        result.setAsideReason = "class " + std::to_string(static_cast<int>(run.playerClass)) + " is unknown";
        return result;
    }
    RepairDeck(run, knownCards, repair);
    // Asked after RepairDeck, so a deck made up of unknown names counts as empty too.
    if (run.baseLibraryCardList.empty()) {
        result.setAsideReason = "the deck holds no card";
        return result;
    }

    repair.Clamp("currentAct", run.currentAct, 0, kActCount - 1);
    RepairMap(run.mapStateData, repair);
    repair.Clamp("maxHp", run.maxHp, 1, kMostHealth);
    // maxHp has to be mended first, as it is the upper limit here: stored values of maxHp -5 and
    // currentHp 40 become 1 and 1. It is then at least 1, which keeps the limits in the order
    // std::clamp needs.
    repair.Clamp("currentHp", run.currentHp, 1, run.maxHp);
    repair.Clamp("maxMana", run.maxMana, 0, kMostMana);
    repair.Clamp("coin", run.coin, 0, kMostCoins);
    repair.Clamp("difficultyLevel", run.difficultyLevel, 0, kMostDifficulty);
    // Clamp changes an int by reference, so the enum goes through a copy and back.
    int challenge = static_cast<int>(run.dailyChallange);
    repair.Clamp("dailyChallange", challenge, 0, kDailyChallangeCount - 1);
    run.dailyChallange = static_cast<DailyChallangeData>(challenge);
    RepairRelics(run, repair);
    RepairStatistics(run.questDataFromRun, repair);
    return result;
}

KnownCards KnownCardNames(const eng::AssetStore* assets) {
    KnownCards names;
    if (!assets) return names;
    for (const char* folder : {"Cards/Classes", "Cards"})
        for (std::string& name : assets->List(folder)) names.insert(std::move(name));
    return names;
}

bool SetAside(SafeDocumentStore& documents, const std::string& key) {
    const auto text = documents.Raw(key);
    // Nothing stored means nothing to keep, which counts as done.
    if (!text) return true;
    // An earlier run set aside keeps its place.
    std::string aside = key + kSetAsideSuffix;
    for (int n = 2; documents.Raw(aside); ++n) aside = key + kSetAsideSuffix + std::to_string(n);
    // Goes to the store directly because Write would also make a good copy of the set-aside text.
    // The empty texts are removals.
    const bool written =
        documents.Store().SetMany({{aside, *text}, {key, ""}, {SafeDocumentStore::GoodKey(key), ""}});
    if (!written) eng::LogError("the stored run could not be set aside under {}; it stays where it is", aside);
    else eng::LogWarn("the stored run is set aside under {}", aside);
    return written;
}

std::optional<std::string> CheckStoredRun(std::optional<GameData>& run, SafeDocumentStore& documents,
                                          const std::string& key, const eng::AssetStore* assets) {
    if (!run) return std::nullopt;
    const Result result = Validate(*run, KnownCardNames(assets));
    if (result.SetAside()) {
        eng::LogError("the stored run cannot be continued: {}", result.setAsideReason);
        // SetAside copies the text as stored, not the run in memory, whose deck may already have
        // lost cards. The run is cleared even when that write fails; the text then stays under its
        // key.
        SetAside(documents, key);
        run.reset();
    } else if (result.Repaired()) {
        // Write renews the good copy as well. Once this is stored, the next read finds the mended
        // values and has nothing to report.
        documents.Write({{key, SaveDataToText(*run)}}, "the repaired run");
    }
    return result.Notice();
}

}  // namespace RunDataValidation
