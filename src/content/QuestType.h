#pragma once
// The two enumerations that the saved records share with the quests and the daily challenge.
// Their values are stored, so they never change. The quest manager names its type
// `QuestManager::Type` as an alias of QuestType.

// What a quest counts over finished runs.
enum class QuestType : int {
    KILLENEMIES = 0,
    DEALDAMAGE = 1,
    KILLBOSS = 2,
    HEAL = 3,
    REACHACT3 = 4,
    COLLECTRELICS = 5,
    KILLELITES = 6,
    EVENT = 7,
    HEALATRESTCAMP = 8,
    GAIN20POWER = 9,
    GAINARMOR = 10,
    DEPLETECARDS = 11,
};

inline constexpr int kQuestTypeCount = 12;

// The daily challenge's modifier of a run.
enum class DailyChallangeData : int {
    EMPOWER = 0,
    BULKY = 1,
    WEAK = 2,
    LESSHEAL = 3,
    DECAY = 4,
    ELITE = 5,
    CAMPSITE = 6,
};

inline constexpr int kDailyChallangeCount = 7;
