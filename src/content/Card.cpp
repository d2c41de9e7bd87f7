/*
 * Turns a card's text fields into numbers and display text, and applies its saved level.
 * UpdateValues copies the saved progress and calls SetValueByLevel, which writes the levelled
 * number back into one effect line as text. UpdateCardDescription reads the effect lines when
 * called and fills the description through FillTemplate, so text built before a level change has
 * to be built again.
 */
#include "content/Card.h"

#include "content/CardData.h"
#include "content/LoadedContent.h"
#include "content/ValueSource.h"
#include "engine/Log.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

constexpr std::string_view kSlamTail = "+{OFFENSIVEFORM}";

}  // namespace

int Card::StringManaCostToInt(std::string_view manaCostText) {
    if (manaCostText == "X") return ValueSource::Current()->CurrentMana();
    // Text that does not parse as an integer, including an empty cost, counts as 0.
    return CardEffect::ParseInteger(manaCostText).value_or(0);
}

std::string Card::FillTemplate(const std::string& description, size_t valueLines,
                               const std::function<std::string(size_t)>& valuePiece, size_t repeatLines,
                               const std::function<std::string(size_t)>& repeatPiece) {
    std::string text;
    text.reserve(description.size() + 64);
    size_t start = 0;
    // A final brace leaves start equal to size(), which gives one empty piece; start then passes
    // size() and the loop ends.
    while (start <= description.size()) {
        const size_t at = description.find_first_of("{}", start);
        const size_t end = at == std::string::npos ? description.size() : at;
        const std::string_view piece = std::string_view(description).substr(start, end - start);
        start = end + 1;

        if (piece.size() == 1 && IsDigit(piece[0])) {
            const size_t line = static_cast<size_t>(piece[0] - '0');
            // A placeholder for a line that does not exist prints nothing, and valuePiece is not
            // called with a bad index.
            if (line < valueLines) text += valuePiece(line);
            continue;
        }
        if (piece.size() == 2 && piece[0] == 'r' && IsDigit(piece[1])) {
            const size_t line = static_cast<size_t>(piece[1] - '0');
            if (line < repeatLines) {
                text += "<color=#ffffff><b>";
                text += repeatPiece(line);
                text += "</b></color>";
            }
            continue;
        }
        text += piece;
    }
    return text;
}

std::string Card::UpdateCardDescription() const {
    const std::string text = FillTemplate(
        description, effects.size(),
        [this](size_t n) { return "<color=#ffffff>" + std::to_string(effects[n].GetValue()) + "</color>"; },
        effects.size(), [this](size_t n) { return std::to_string(effects[n].GetRepeatCount()); });
    const LoadedContent* content = LoadedContent::Find();  // outside a game, texts pass unchanged
    return content && content->textLookup ? content->textLookup(text, 1) : text;
}

void Card::SetValueByLevel() {
    if (!upgradeValue && !upgradeRepeatAmount) return;
    // The sign is tested first because the cast would turn a negative index into a large one.
    if (upgradeEffectIndex < 0 || static_cast<size_t>(upgradeEffectIndex) >= effects.size()) {
        eng::LogError("Card {}: upgradeEffectIndex {} is not one of its {} effect lines; level not applied", name,
                      upgradeEffectIndex, effects.size());
        return;
    }
    CardEffect& line = effects[static_cast<size_t>(upgradeEffectIndex)];
    const bool slam = name.find("Slam") != std::string::npos;

    // originalValue + increment per level above 1; nullopt (logged) when the captured number
    // is not an integer, in which case the line keeps what it has.
    auto levelled = [&]() -> std::optional<std::string> {
        const auto base = CardEffect::ParseInteger(originalValue);
        if (!base) {
            eng::LogError("Card {}: upgraded number '{}' is not an integer; level not applied", name, originalValue);
            return std::nullopt;
        }
        // Base 6 with increment 3 at level 3 gives 6 + 3 * 2 = 12, and level 1 gives the base
        // back. The 64-bit arithmetic lets the clamp see a result beyond the int32 range before it
        // could overflow.
        const int64_t raw = int64_t{*base} + int64_t{upgradeIncrementAmount} * (int64_t{level} - 1);
        const int64_t clamped = std::clamp<int64_t>(raw, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max());
        return std::to_string(clamped);
    };

    if (upgradeValue) {
        // The base is captured once, before the line is overwritten. Capturing it again would read
        // an already levelled number, and the increments would pile up with each call.
        if (isFirstUpgrade) {
            originalValue = line.value;
            isFirstUpgrade = false;
            // A slam card's value is a number followed by "+{OFFENSIVEFORM}": keep the number.
            if (slam) originalValue = originalValue.substr(0, originalValue.find('+'));
        }
        // For a slam card "6+{OFFENSIVEFORM}" is captured as "6" and written back as
        // "12+{OFFENSIVEFORM}" in the example above, so the bonus term survives levelling.
        if (auto number = levelled()) line.value = slam ? *number + std::string(kSlamTail) : *number;
    }
    if (upgradeRepeatAmount) {
        if (isFirstUpgrade) {
            originalValue = line.repeatAmount;
            isFirstUpgrade = false;
        }
        if (auto number = levelled()) line.repeatAmount = *number;
    }
}

void Card::UpdateValues(const CardData& data) {
    isUnlocked = data.isUnlocked;
    level = data.level;
    copyCount = data.copyCount;
    // Has to follow the copy of level, which the calculation reads.
    SetValueByLevel();
}

std::string_view Card::ClassName(Class cardClass) {
    switch (cardClass) {
        case Class::SLIME: return "SLIME";
        case Class::KOBOLD: return "KOBOLD";
    }
    // Reached only by a value that is not one of the listed enumerators, such as a bad cast.
    return "";
}
