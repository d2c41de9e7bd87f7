/*
 * Evaluates the texts that give a card line its amount and its repeat count. Amounts go through
 * the recursive Evaluate, which tries an integer, a keyword, a parenthesised span and then a split
 * at one operator, whose parts come back to Evaluate. Repeat counts take the simpler GetRepeat,
 * and GetRepeatCount cuts its answer to the limit. Live numbers come from ValueSource::Current()
 * at the moment of reading, so the same text can give another number later.
 */
#include "content/CardEffect.h"

#include "content/LoadedContent.h"
#include "content/ValueSource.h"
#include "engine/Log.h"

#include <array>
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

namespace {

using Quantity = int (ValueSource::*)() const;

// A keyword has to be the whole text, braces included. In "{POWER}+2" it matches only after the
// split at "+" has isolated it.
constexpr std::array<std::pair<std::string_view, Quantity>, 12> kValueKeywords = {{
    {"{BETA}", &ValueSource::BetaPunchValue},
    {"{LICKCOUNT}", &ValueSource::LickCount},
    {"{SLAM}", &ValueSource::SlamSelfDamage},
    {"{OFFENSIVEFORM}", &ValueSource::OffensiveForm},
    {"{TURNCOUNT}", &ValueSource::TurnCount},
    {"{DEBUFFCOUNT}", &ValueSource::DebuffCount},
    {"{CURRENTHEALTH}", &ValueSource::CurrentHealth},
    {"{LIVING}", &ValueSource::Living},
    {"{ARMOR}", &ValueSource::Armor},
    {"{POWER}", &ValueSource::Power},
    {"{BLOCKED}", &ValueSource::Blocked},
    {"{DEPLETED}", &ValueSource::Depleted},
}};

// Authored texts are short; this only stops a pathological text from exhausting the stack.
constexpr int kMaxDepth = 256;

// Card arithmetic wraps around like 32-bit machine integers instead of overflowing.
int WrapAdd(int a, int b) { return static_cast<int>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }
int WrapSub(int a, int b) { return static_cast<int>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); }
int WrapMul(int a, int b) { return static_cast<int>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b)); }

// Gives at least one part, even for an empty text, so EvaluateParts may read parts[0] unchecked.
// The parts are views into text and live no longer than it does.
std::vector<std::string_view> SplitAll(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

int Evaluate(std::string_view text, int depth);

// Folds the parts from left to right. A leading sign leaves an empty first part worth 0, so
// "-{POWER}" becomes 0 minus the power.
int EvaluateParts(std::string_view text, char op, int depth) {
    const auto parts = SplitAll(text, op);
    int result = Evaluate(parts[0], depth + 1);
    for (size_t i = 1; i < parts.size(); ++i) {
        const int operand = Evaluate(parts[i], depth + 1);
        switch (op) {
            case '-': result = WrapSub(result, operand); break;
            case '+': result = WrapAdd(result, operand); break;
            case '*': result = WrapMul(result, operand); break;
            case '/':
                // A zero divisor sets the running result to 0 and the loop goes on. -1 has its own
                // branch because the lowest int divided by -1 does not fit an int; the wrapping
                // negation gives the lowest int back.
                if (operand == 0) result = 0;
                else if (operand == -1) result = WrapSub(0, result);
                else result /= operand;  // C++ division truncates toward zero
                break;
            default: break;
        }
    }
    return result;
}

int Evaluate(std::string_view text, int depth) {
    if (depth > kMaxDepth) return 0;
    if (const auto number = CardEffect::ParseInteger(text)) return *number;
    for (const auto& [keyword, quantity] : kValueKeywords) {
        if (text == keyword) return (ValueSource::Current()->*quantity)();
    }

    // One parenthesised span only: from the first "(" to the last ")".
    const size_t open = text.find('(');
    const size_t close = text.rfind(')');
    if (open != std::string_view::npos && close != std::string_view::npos && open < close) {
        // "2*(3+4)" evaluates "3+4" to 7, rebuilds the text as "2*7" and starts again, giving 14.
        // Nested spans are resolved by the recursion on the inner text.
        const int inner = Evaluate(text.substr(open + 1, close - open - 1), depth + 1);
        std::string replaced(text.substr(0, open));
        replaced += std::to_string(inner);
        replaced += text.substr(close + 1);
        return Evaluate(replaced, depth + 1);
    }

    // The operator tried first binds loosest. "2+3*4" splits at "+" and gives 2+12 = 14; "6/3*2"
    // splits at "/" before "*" and gives 6/6 = 1.
    for (const char op : {'-', '+', '/', '*'}) {
        if (text.find(op) != std::string_view::npos) return EvaluateParts(text, op, depth);
    }
    return 0;
}

}  // namespace

std::optional<int> CardEffect::ParseInteger(std::string_view text) {
    // Costs and repeat counts are read each time they are asked, and nearly all are one digit.
    if (text.size() == 1 && text[0] >= '0' && text[0] <= '9') return text[0] - '0';
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    // The negative range reaches one further, so "-2147483648" is read and "2147483648" is not.
    // Testing after each digit also keeps magnitude far from overflowing 64 bits, however long the
    // text is.
    const int64_t limit = negative ? 2147483648LL : 2147483647LL;
    int64_t magnitude = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        magnitude = magnitude * 10 + (c - '0');
        if (magnitude > limit) return std::nullopt;
    }
    return static_cast<int>(negative ? -magnitude : magnitude);
}

// Drops blanks inside the text as well, so "1 0" becomes "10", which ParseInteger alone would
// refuse. Tabs and line breaks stay.
std::string CardEffect::RemoveBlanks(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (const char c : text) {
        if (c != ' ') result += c;
    }
    return result;
}

// Most texts have no blank to remove: they are read where they are, without a copy.
int CardEffect::GetValue() const {
    if (value.find(' ') == std::string::npos) return GetValue(std::string_view(value));
    return GetValue(RemoveBlanks(value));
}

int CardEffect::GetValue(std::string_view text) { return Evaluate(text, 0); }

// An expression is read by ParseInteger first: a text it reads is worth what it reads.
std::optional<int> CardEffect::PlainValue() const {
    if (value.find(' ') == std::string::npos) return ParseInteger(value);
    return ParseInteger(RemoveBlanks(value));
}

int CardEffect::GetRepeatCount() const {
    if (repeatAmount.find(' ') == std::string::npos) {
        const int repeats = GetRepeat(repeatAmount);
        if (repeats <= kMostRepeats) return repeats;
    }
    // Reached when the text holds a blank or its count is too high; the stripped copy is also what
    // the warning shows and the set remembers.
    std::string text = RemoveBlanks(repeatAmount);
    const int repeats = GetRepeat(text);
    if (repeats <= kMostRepeats) return repeats;
    // Said once per text: a move re-reads its repeat count on every pass of its loop.
    // Outside a game (a content check) there is no loop to repeat the warning.
    LoadedContent* content = LoadedContent::Find();
    if (!content) {
        eng::LogWarn("a line's repeat count '{}' came to {}; it runs {} times", text, repeats, kMostRepeats);
        return kMostRepeats;
    }
    std::set<std::string, std::less<>>& logged = content->warnedRepeatTexts;
    // The set stops growing at 1000 texts; beyond that, new texts are still cut but no longer
    // logged.
    if (logged.size() < 1000 && !logged.contains(text)) {
        eng::LogWarn("a line's repeat count '{}' came to {}; it runs {} times", text, repeats, kMostRepeats);
        logged.insert(std::move(text));
    }
    return kMostRepeats;
}

int CardEffect::GetRepeat(std::string_view text) {
    // Plain integers are answered before the value source is asked for. Blanks are not removed
    // here; GetRepeatCount has done that for its own calls.
    if (const auto number = ParseInteger(text)) return *number;
    const ValueSource* source = ValueSource::Current();
    if (text == "{ABSORBCOUNT}") return source->AbsorbCount();
    if (text == "{SLIMECOUNT}") return source->SlimeCount();
    if (text == "X") return source->LastUsedCardsManaCost();
    return 0;
}
