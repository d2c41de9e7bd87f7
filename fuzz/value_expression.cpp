// Value and repeat expressions of effect lines, read by CardEffect::GetValue and
// GetRepeatCount. Any text evaluates (nothing it cannot read may fault, however it nests or
// overflows), and the number a line shows never depends on the blanks the rules remove.
#include "content/CardEffect.h"
#include "content/ValueSource.h"
#include "core/GameSession.h"
#include "FuzzSupport.h"

#include <climits>
#include <string>

namespace {

// Every keyword answers a number of its own, the extremes included, so that a keyword read
// wrongly changes the result and arithmetic on them can overflow.
class TellingSource : public ValueSource {
public:
    int BetaPunchValue() const override { return 7; }
    int LickCount() const override { return 11; }
    int SlamSelfDamage() const override { return 3; }
    int OffensiveForm() const override { return -13; }
    int TurnCount() const override { return 17; }
    int DebuffCount() const override { return 19; }
    int CurrentHealth() const override { return INT_MAX; }
    int Living() const override { return 23; }
    int Armor() const override { return INT_MIN; }
    int Power() const override { return 29; }
    int Blocked() const override { return -1; }
    int Depleted() const override { return 0; }
    int AbsorbCount() const override { return 31; }
    int SlimeCount() const override { return 37; }
    int LastUsedCardsManaCost() const override { return 41; }
    int CurrentMana() const override { return 43; }
};

// Blanks put back in: one before the text, one after it, and one after every byte whose low bit
// is set, so each input tries its own placement.
std::string WithBlanks(const std::string& text) {
    std::string spaced = " ";
    for (const char c : text) {
        spaced += c;
        if (static_cast<unsigned char>(c) & 1u) spaced += "  ";
    }
    spaced += ' ';
    return spaced;
}

CardEffect Line(const std::string& text) {
    CardEffect line;
    line.value = text;
    line.repeatAmount = text;
    return line;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static GameSession session;  // the value source is installed into a game, here one for the whole run
    static TellingSource source;
    ValueSource::SetCurrent(&source);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(fuzz::Text(data, size));
    const CardEffect line = Line(text);
    const int value = line.GetValue();
    const int repeat = line.GetRepeatCount();

    // The evaluator reads the text as it is: it must not fault either.
    (void)CardEffect::GetValue(text);
    (void)CardEffect::GetRepeat(text);

    const std::string bare = CardEffect::RemoveBlanks(text);
    FUZZ_CHECK(bare.find(' ') == std::string::npos, bare);
    for (const std::string& variant : {bare, WithBlanks(text), WithBlanks(bare)}) {
        const CardEffect other = Line(variant);
        FUZZ_CHECK(other.GetValue() == value, "value of '" + text + "' is " + std::to_string(value) + ", of '" +
                                                  variant + "' " + std::to_string(other.GetValue()));
        FUZZ_CHECK(other.GetRepeatCount() == repeat, "repeat of '" + text + "' is " + std::to_string(repeat) +
                                                         ", of '" + variant + "' " +
                                                         std::to_string(other.GetRepeatCount()));
    }

    // An integer reads back from its own decimal text.
    if (const auto number = CardEffect::ParseInteger(text)) {
        FUZZ_CHECK(CardEffect::ParseInteger(std::to_string(*number)) == number, text);
        FUZZ_CHECK(CardEffect::GetValue(text) == *number, text);
    }
    return 0;
}
