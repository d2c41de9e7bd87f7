/*
 * Turns marked-up text into styled runs and then into measured lines. ParseMarkup scans the string
 * once, keeping a stack of colours and a bold depth, and emits a run each time a tag may change
 * the style. LayoutText cuts those runs into words, spaces and newlines and fills lines greedily,
 * asking the caller's measure for each width. Both build their runs through Append, so neighbours
 * of equal style merge, and both layout steps walk the text with NextCodepoint, so a character's
 * bytes stay together.
 */
#include "presentation/TextMarkup.h"

#include <array>
#include <utility>

namespace {

// Appends text in a style, merging with the last run when the style is the same.
void Append(std::vector<TextRun>& runs, std::string_view text, const eng::Color& color, bool bold) {
    // Two tags in a row flush an empty stretch. Dropping it here keeps "has no runs" equal to "has
    // no text", which LayoutText relies on to tell whether a line has been started.
    if (text.empty()) return;
    if (!runs.empty() && runs.back().bold == bold && runs.back().color == color) {
        runs.back().text += text;
        return;
    }
    runs.push_back({std::string(text), color, bold});
}

void AppendRuns(std::vector<TextRun>& to, const std::vector<TextRun>& from) {
    for (const TextRun& r : from) Append(to, r.text, r.color, r.bold);
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Strips one pair of matching quotes, so color="red" and color='red' read like color=red. The size
// check stops a lone quote from counting as both ends; unmatched quotes stay and then fail as a
// colour.
std::string_view Unquote(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

// Accepts the bare name or the name followed by '=', so "color" and "color=red" match but
// "colorful" does not.
bool TagIs(std::string_view inner, std::string_view name) {
    return inner == name || (inner.size() > name.size() && inner.starts_with(name) && inner[name.size()] == '=');
}

}  // namespace

std::optional<eng::Color> ParseMarkupColor(std::string_view text) {
    text = Unquote(text);
    if (!text.empty() && text.front() == '#') {
        const std::string_view hex = text.substr(1);
        // Only even lengths pass, so hex[i + 1] below is in range.
        if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
        // Alpha starts at 1 and is overwritten only by a fourth pair: "#ff8000" gives 1, 128/255
        // (about 0.502), 0 and alpha 1.
        std::array<float, 4> c{1.0f, 1.0f, 1.0f, 1.0f};
        for (size_t i = 0; i < hex.size(); i += 2) {
            const int hi = HexDigit(hex[i]);
            const int lo = HexDigit(hex[i + 1]);
            if (hi < 0 || lo < 0) return std::nullopt;
            c[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        return eng::Color{c[0], c[1], c[2], c[3]};
    }
    struct Named { std::string_view name; eng::Color color; };
    static constexpr Named kNames[] = {
        {"white", {1.0f, 1.0f, 1.0f, 1.0f}},   {"black", {0.0f, 0.0f, 0.0f, 1.0f}},
        {"red", {1.0f, 0.0f, 0.0f, 1.0f}},     {"green", {0.0f, 0.5f, 0.0f, 1.0f}},
        {"blue", {0.0f, 0.0f, 1.0f, 1.0f}},    {"yellow", {1.0f, 0.92f, 0.016f, 1.0f}},
        {"orange", {1.0f, 0.647f, 0.0f, 1.0f}}, {"grey", {0.5f, 0.5f, 0.5f, 1.0f}},
        {"gray", {0.5f, 0.5f, 0.5f, 1.0f}},
    };
    // Names are compared exactly, so "Red" is not found, though hex digits may be in either case.
    for (const Named& n : kNames)
        if (text == n.name) return n.color;
    return std::nullopt;
}

std::vector<TextRun> ParseMarkup(std::string_view marked, const eng::Color& base) {
    std::vector<TextRun> runs;
    // The bottom entry is the base colour and is never popped, so colors.back() is valid even
    // after surplus closing tags.
    std::vector<eng::Color> colors{base};
    int boldDepth = 0;
    size_t plainStart = 0;
    size_t i = 0;
    // Emits the plain text from plainStart up to `end` in the style now in force, so it has to run
    // before a tag changes colors or boldDepth.
    auto flush = [&](size_t end) {
        Append(runs, marked.substr(plainStart, end - plainStart), colors.back(), boldDepth > 0);
    };
    while (i < marked.size()) {
        if (marked[i] != '<') {
            ++i;
            continue;
        }
        const size_t close = marked.find('>', i + 1);
        // With no '>' left there can be no more tags; the final flush takes the rest as text.
        if (close == std::string_view::npos) break;
        const std::string_view inner = marked.substr(i + 1, close - i - 1);
        const bool closing = !inner.empty() && inner.front() == '/';
        const std::string_view tag = closing ? inner.substr(1) : inner;
        const bool known = tag == "b" || tag == "i" || TagIs(tag, "color") || TagIs(tag, "size");
        // Only one character is skipped, not everything up to '>'. In "a < <b>c</b>" the first '<'
        // pairs with the '>' of "<b>" and is refused, and the scan must still find the real tag
        // inside. A closing tag with a value, such as "</color=red>", is also left as text.
        if (!known || (closing && tag.find('=') != std::string_view::npos)) {
            ++i;  // not markup: the '<' is text
            continue;
        }
        flush(i);
        if (tag == "b") {
            // Depth is counted so that nested bold ends with the outermost closing tag; a stray
            // "</b>" leaves it at 0.
            boldDepth = closing ? (boldDepth > 0 ? boldDepth - 1 : 0) : boldDepth + 1;
        } else if (TagIs(tag, "color")) {
            if (closing) {
                if (colors.size() > 1) colors.pop_back();
            } else {
                // An unreadable colour still opens a tag, so that its closing tag pairs with it.
                const size_t eq = tag.find('=');
                const auto parsed = eq == std::string_view::npos ? std::nullopt : ParseMarkupColor(tag.substr(eq + 1));
                eng::Color c = parsed.value_or(colors.back());
                // A parsed colour takes on the base's transparency: "#ff0000" on a base with alpha
                // 0.5 comes out at 0.5, so tagged words fade with their label.
                c.a *= base.a;
                colors.push_back(c);
            }
        }
        i = close + 1;
        plainStart = i;
    }
    flush(marked.size());
    return runs;
}

// The caller must make sure that i < text.size(), as the first byte is read unchecked. The lead
// byte gives the count of following bytes and the top bits, and each following byte adds six more:
// E4 B8 AD goes 0x4, 0x138, 0x4E2D.
char32_t NextCodepoint(std::string_view text, size_t& i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char b0 = byte(i);
    int extra = 0;
    char32_t cp = 0;
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    if ((b0 & 0xE0) == 0xC0) { extra = 1; cp = b0 & 0x1F; }
    else if ((b0 & 0xF0) == 0xE0) { extra = 2; cp = b0 & 0x0F; }
    else if ((b0 & 0xF8) == 0xF0) { extra = 3; cp = b0 & 0x07; }
    else { ++i; return 0xFFFD; }
    if (i + static_cast<size_t>(extra) >= text.size()) {  // cut short by the end of the text
        ++i;
        return 0xFFFD;
    }
    for (int k = 1; k <= extra; ++k) {
        const unsigned char b = byte(i + static_cast<size_t>(k));
        // Only the lead byte is consumed, so the byte that broke the sequence is read again on its
        // own: E4 'A' 'B' yields U+FFFD, 'A', 'B'.
        if ((b & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    i += static_cast<size_t>(extra) + 1;
    return cp;
}

bool IsCjkCodepoint(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) ||   // radicals, CJK punctuation, kana, ideographs
           (c >= 0xAC00 && c <= 0xD7AF) ||   // hangul syllables
           (c >= 0xF900 && c <= 0xFAFF) ||   // compatibility ideographs
           (c >= 0xFF00 && c <= 0xFFEF) ||   // full-width forms
           (c >= 0x20000 && c <= 0x3FFFF);   // supplementary ideographs
}

namespace {

// The unit of line breaking. A Word may hold several parts when the style changes inside it; a
// Newline has none.
struct Token {
    enum class Kind { Word, Space, Newline } kind;
    std::vector<TextRun> parts;
};

std::vector<Token> Tokenize(const std::vector<TextRun>& runs) {
    std::vector<Token> tokens;
    // Carried from run to run, so "ab<b>cd</b>" is one word of two parts and a style change alone
    // gives no place to break.
    bool inWord = false;
    for (const TextRun& run : runs) {
        const std::string_view text = run.text;
        size_t i = 0;
        while (i < text.size()) {
            const size_t start = i;
            const char32_t c = NextCodepoint(text, i);
            const std::string_view piece = text.substr(start, i - start);
            if (c == '\n') {
                tokens.push_back({Token::Kind::Newline, {}});
                inWord = false;
            } else if (c == ' ' || c == '\t') {
                // Neighbouring blanks share one token, and each tab counts as one space.
                if (tokens.empty() || tokens.back().kind != Token::Kind::Space)
                    tokens.push_back({Token::Kind::Space, {}});
                Append(tokens.back().parts, " ", run.color, run.bold);
                inWord = false;
            } else if (IsCjkCodepoint(c)) {
                // Each CJK character is a word of its own, and clearing inWord makes the text
                // after it start another, which allows a break on both sides.
                tokens.push_back({Token::Kind::Word, {}});
                Append(tokens.back().parts, piece, run.color, run.bold);
                inWord = false;
            } else {
                if (!inWord) tokens.push_back({Token::Kind::Word, {}});
                Append(tokens.back().parts, piece, run.color, run.bold);
                inWord = true;
            }
        }
    }
    return tokens;
}

}  // namespace

std::vector<TextLine> LayoutText(const std::vector<TextRun>& runs, float maxWidth, const TextMeasure& measure) {
    std::vector<TextLine> lines;
    bool anyText = false;
    for (const TextRun& r : runs) anyText = anyText || !r.text.empty();
    if (!anyText) return lines;

    const bool wrap = maxWidth > 0.0f;
    const auto widthOf = [&](const std::vector<TextRun>& parts) {
        float w = 0.0f;
        for (const TextRun& p : parts) w += measure(p.text, p.bold);
        return w;
    };

    TextLine current;
    // Spaces wait here until a word lands on the same line. They therefore add no width at a wrap,
    // before a newline or at the end of the text.
    std::vector<TextRun> pendingSpace;
    const auto finishLine = [&] {
        lines.push_back(std::move(current));
        current = {};
        pendingSpace.clear();
    };

    for (const Token& token : Tokenize(runs)) {
        switch (token.kind) {
            case Token::Kind::Newline:
                finishLine();  // spaces before a break are dropped
                break;
            case Token::Kind::Space:
                AppendRuns(pendingSpace, token.parts);
                break;
            case Token::Kind::Word: {
                const float wordWidth = widthOf(token.parts);
                float spaceWidth = pendingSpace.empty() ? 0.0f : widthOf(pendingSpace);
                // With 10 units per character and maxWidth 50, "ab cde" needs 20 + 10 + 30 = 60,
                // so "cde" starts a new line. An empty line is never finished here, or a word too
                // wide for it would leave a blank line above.
                if (wrap && !current.runs.empty() && current.width + spaceWidth + wordWidth > maxWidth) {
                    finishLine();
                    // finishLine dropped the pending spaces, so the width measured for them must
                    // go too.
                    spaceWidth = 0.0f;
                }
                AppendRuns(current.runs, pendingSpace);
                current.width += spaceWidth;
                pendingSpace.clear();
                if (!wrap || current.width + wordWidth <= maxWidth) {
                    AppendRuns(current.runs, token.parts);
                    current.width += wordWidth;
                    break;
                }
                // Wider than a whole line: break between characters, at least one per line.
                for (const TextRun& part : token.parts) {
                    size_t i = 0;
                    while (i < part.text.size()) {
                        const size_t start = i;
                        NextCodepoint(part.text, i);
                        const std::string_view ch = std::string_view(part.text).substr(start, i - start);
                        const float w = measure(ch, part.bold);
                        // With 10 units per character and maxWidth 25, "abcde" becomes "ab", "cd"
                        // and "e". The last piece stays in `current`, so the next word can follow
                        // it on that line.
                        if (!current.runs.empty() && current.width + w > maxWidth) finishLine();
                        Append(current.runs, ch, part.color, part.bold);
                        current.width += w;
                    }
                }
                break;
            }
        }
    }
    // Pushed even when empty, which gives text ending in a newline its last, blank line.
    lines.push_back(std::move(current));
    return lines;
}
