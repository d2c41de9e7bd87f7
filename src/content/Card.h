#pragma once
// A card definition, and the private copies that the card library and hand cards make of it.
// Definitions are loaded once from asset data (CardJson, CardCatalog) and shared; whoever needs
// private numbers works on a Copy(). A card's numbers are text (see CardEffect) and follow its
// upgrade level through SetValueByLevel.
#include "content/CardEffect.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class CardData;

class Card {
public:
    enum class Type : int { ATTACK = 0, ABILITY = 1, PASSIVE = 2, HANDICAP = 3 };
    static constexpr int kTypeCount = 4;
    enum class Usage : int { DIRECT = 0, TARGETENEMY = 1 };
    static constexpr int kUsageCount = 2;
    enum class Class : int { SLIME = 0, KOBOLD = 1 };
    static constexpr int kClassCount = 2;
    enum class Rarity : int { COMMON = 0, RARE = 1, EPIC = 2, LEGENDARY = 3 };
    static constexpr int kRarityCount = 4;
    enum class Build : int { SPLIT_LOSEHP = 0, GOOP_POWER = 1, LICK_DEPLETE = 2, SLAM_ARMOR = 3, GENERAL = 4 };
    static constexpr int kBuildCount = 5;
    enum class BuildGroup : int { A = 0, B = 1, C = 2, D = 3 };
    static constexpr int kBuildGroupCount = 4;

    Class cardClass = Class::SLIME;
    Type type = Type::ATTACK;
    Rarity rarity = Rarity::COMMON;
    Usage usage = Usage::DIRECT;
    bool isUnlocked = false;           // the player owns the card (from the saved card data)
    bool isStartingCard = false;       // part of a class's starting deck
    Build build = Build::SPLIT_LOSEHP;
    BuildGroup buildGroup = BuildGroup::A;
    std::string name = "New Card";     // identity: dictionary key, artwork and saved-data name
    std::string title = "New Card";    // shown on the card
    std::string description = "Type the description.";  // text template
    bool isUnique = false;             // at most one copy in the run deck
    std::string manaCost;              // an integer, or "X" (all current mana)
    bool deplete = false;              // leaves the fight after play
    bool fading = false;               // depleted instead of discarded at end of turn
    bool unPlayable = false;
    bool isPlayed = false;             // set once the card has been resolved
    int level = 1;
    std::vector<CardEffect> effects;   // held by value: a copied card owns its lines
    int upgradeEffectIndex = 0;        // the line an upgrade changes
    bool upgradeValue = false;         // upgrades raise that line's value
    bool upgradeRepeatAmount = false;  // upgrades raise that line's repeat amount
    int upgradeIncrementAmount = 0;    // added per level above 1
    int copyCount = 0;                 // spare copies owned
    bool isFirstUpgrade = true;        // until the level-1 number is captured in originalValue
    std::string originalValue;         // the level-1 number of the upgraded field
    // Which card of the run deck this is during a fight (1..deck size; 0 for cards that joined
    // the fight from elsewhere). Never saved; the checked mode follows cards by it.
    int instanceId = 0;

    // Localisation of rule texts is the session's textLookup hook: (text, mode) -> text with
    // its bracketed keywords replaced. The language manager installs itself there; until then
    // texts pass through unchanged.

    // "X" is the player's current mana; other text is read as an integer, 0 when it is not one.
    static int StringManaCostToInt(std::string_view manaCostText);

    // The rule text for screens outside the fight: "{n}" shows line n's value in white, "{rn}"
    // its repeat count in bold white; a line number past the last line is dropped, every other
    // piece is kept without its braces. Then localised (textLookup, mode 1).
    std::string UpdateCardDescription() const;

    // The card text template: the description is cut at every "{" and "}"; a piece that is one
    // digit n becomes valuePiece(n) when n < valueLines (dropped otherwise), a piece "r" plus a
    // digit n becomes "<color=#ffffff><b>" + repeatPiece(n) + "</b></color>" when n < repeatLines;
    // every other piece stays (the braces go). Not yet localised.
    static std::string FillTemplate(const std::string& description, size_t valueLines,
                                    const std::function<std::string(size_t)>& valuePiece, size_t repeatLines,
                                    const std::function<std::string(size_t)>& repeatPiece);

    // Recomputes the upgraded field of line upgradeEffectIndex for the current level. A card whose
    // name contains "Slam" keeps its "+{OFFENSIVEFORM}" tail.
    void SetValueByLevel();
    // Takes over the owned state (unlocked, level, copies) of a saved record and re-derives the
    // numbers.
    void UpdateValues(const CardData& data);

    // A deep copy: the card and every effect line.
    Card Copy() const { return *this; }

    Card() = default;
    // A card to be overwritten at once (a hand card's slots before it is set up): it skips
    // the default description, which would take the heap only to be replaced.
    struct Blank {};
    explicit Card(Blank) : description() {}

    static std::string_view ClassName(Class cardClass);  // "SLIME", "KOBOLD"
};
