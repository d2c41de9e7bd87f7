#pragma once
// One effect line of a card, an enemy move, a relic or a status: what it does, to whom, and
// how much. Amounts are text, either a plain integer or a small expression over live combat
// quantities (ValueSource), evaluated every time the number is shown or used; evaluation never
// fails, anything it cannot read counts as 0.
//
// Value expressions, first rule that applies wins:
//   a 32-bit integer (optional sign) -> itself;  a keyword ("{POWER}", exact case) -> live value;
//   a span from the first "(" to the last ")" -> evaluated and replaced by its decimal result;
//   then split at "-" (part 1 minus the others), else "+" (sum), else "/" (left to right,
//   truncating; a divisor 0 gives 0, -1 negates), else "*" (product); anything else -> 0.
// So minus binds loosest: 10-2+3 is 10 - (2+3). Repeat expressions know no arithmetic.
#include "content/BuffDebuffType.h"

#include <optional>
#include <string>
#include <string_view>

class CardEffect {
public:
    enum class EffectType : int {
        DAMAGE = 0,
        HEAL = 1,
        ARMOUR = 2,
        BUFFDEBUFF = 3,
        DRAWCARD = 4,
        GAINMana = 5,
        CUSTOM = 6,
        COMMAND = 7,
        ABSORB = 8,
        DISCARD = 9,
        DEPLETERANDOM = 10,
        DEPLETEALL = 11,
    };
    static constexpr int kEffectTypeCount = 12;

    enum class TargetType : int {
        SELF = 0,
        PICKEDTARGET = 1,
        AOE = 2,
        RANDOM = 3,
        NONE = 4,
        SAMERANDOM = 5,
    };
    static constexpr int kTargetTypeCount = 6;

    TargetType targetType = TargetType::SELF;
    EffectType effectType = EffectType::DAMAGE;
    std::string customId;                 // CUSTOM lines: the action's identifier
    std::string value;                    // amount: integer or value expression
    std::string repeatAmount = "1";       // how often the line runs: integer or repeat expression
    std::string originalValue;            // authoring copies, read by nothing
    std::string originalRepeatAmount = "1";
    BuffDebuffType buffDebuffType = BuffDebuffType::POWER;  // BUFFDEBUFF lines: the status applied
    bool hasCondition = false;            // the line runs only if `condition` holds
    std::string condition;                // "below30hp" or "goop"
    // DRAWCARD lines: cost given to the drawn card; "-1" keeps the card's own cost (also the
    // default, so a line authored without it does not make the drawn card free).
    std::string cardDrawManaCost = "-1";
    bool cardDrawDeplete = false;         // DRAWCARD lines: the drawn card gets deplete
    bool cardDrawFading = false;          // DRAWCARD lines: passed on to the draw, which ignores it
    // The owner back-references of the authored data (card, enemy move) are not kept: lines are
    // held by value and copied freely, and nothing reads them.

    // `value` without blanks, evaluated as a value expression.
    int GetValue() const;
    // GetValue() when `value` is a plain integer, which no fight changes; nullopt for an
    // expression, whose number is only known when it is read.
    std::optional<int> PlainValue() const;
    // A text evaluated as a value expression.
    static int GetValue(std::string_view text);
    // Content limits. A line runs at most kMostRepeats times, and a number written on a line is
    // within -kMostValue to kMostValue: a definition beyond them is refused when it loads
    // (CardJson.h), and a repeat known only as the line resolves ("X", "{SLIMECOUNT}") is cut
    // to kMostRepeats there, so no line can keep a fight busy for hours.
    static constexpr int kMostRepeats = 100;
    static constexpr int kMostValue = 9999;

    // `repeatAmount` without blanks, evaluated as a repeat expression, at most kMostRepeats
    // (logged once per repeat text when the cut applies).
    int GetRepeatCount() const;
    // An integer, "{ABSORBCOUNT}", "{SLIMECOUNT}" or "X" (the mana just paid); else 0.
    static int GetRepeat(std::string_view text);

    // A whole text read as a 32-bit integer with optional sign (surrounding white space
    // allowed); nullopt when it is not one or does not fit.
    static std::optional<int> ParseInteger(std::string_view text);
    // The text without its blanks (" ").
    static std::string RemoveBlanks(std::string_view text);
};
