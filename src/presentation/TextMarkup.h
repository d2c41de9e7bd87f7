#pragma once
// Rich text of labels and card texts, and how it breaks into lines, without any drawing.
//
// Markup: "<color=#rrggbb>...</color>" (also #rrggbbaa and a few colour names) and
// "<b>...</b>" nest freely; a closing tag ends the innermost open one of its kind; "\n" breaks
// the line. "<i>" and "<size=..>" are understood and dropped (no italic or size change is
// drawn), any other '<' is plain text, so "3 < 5" shows as written. The renderer measures with
// its fonts; the tests measure with a fixed advance per character.
#include "engine/ScreenObject.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One piece of text in one style.
struct TextRun {
    std::string text;  // UTF-8
    eng::Color color;
    bool bold = false;
    friend bool operator==(const TextRun&, const TextRun&) = default;
};

struct TextLine {
    std::vector<TextRun> runs;  // adjacent runs always differ in style
    float width = 0.0f;         // sum of the measured runs
};

// "#rrggbb", "#rrggbbaa" (either case) or a colour name (white, black, red, green, blue,
// yellow, orange, grey/gray); nullopt for anything else.
std::optional<eng::Color> ParseMarkupColor(std::string_view text);

// Splits marked text into styled runs; text outside any tag has `base` colour, not bold.
// Line breaks stay inside the runs as '\n'. Adjacent runs of the same style are merged.
std::vector<TextRun> ParseMarkup(std::string_view marked, const eng::Color& base);

// The width of a piece of text in one style, in the caller's units.
using TextMeasure = std::function<float(std::string_view utf8, bool bold)>;

// Breaks the runs into lines no wider than maxWidth (0 or less: no wrapping, only the '\n'
// breaks). Lines break at spaces and around CJK characters; a word wider than the whole line
// is broken between characters. The spaces at a wrapped break are dropped. Empty text gives no
// line; "a\n" gives two (the second empty).
std::vector<TextLine> LayoutText(const std::vector<TextRun>& runs, float maxWidth, const TextMeasure& measure);

// The code point starting at byte `i` of `text`, advancing `i` past it. A malformed sequence
// yields U+FFFD and advances one byte.
char32_t NextCodepoint(std::string_view text, size_t& i);

// Ideographs, kana, hangul and full-width forms: a line may break before and after each.
bool IsCjkCodepoint(char32_t c);
