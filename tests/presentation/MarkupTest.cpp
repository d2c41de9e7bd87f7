#include "presentation/Letterbox.h"
#include "presentation/TextMarkup.h"

#include "engine/ScreenObject.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

const eng::Color kBase{0.2f, 0.3f, 0.4f, 1.0f};
const eng::Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
const eng::Color kOrange{1.0f, 0x93 / 255.0f, 0.0f, 1.0f};

// Ten units per character (code point), bold or not.
float FixedMeasure(std::string_view text, bool) {
    float n = 0.0f;
    size_t i = 0;
    while (i < text.size()) {
        NextCodepoint(text, i);
        n += 10.0f;
    }
    return n;
}

std::vector<std::string> LineTexts(const std::vector<TextLine>& lines) {
    std::vector<std::string> out;
    for (const TextLine& l : lines) {
        std::string s;
        for (const TextRun& r : l.runs) s += r.text;
        out.push_back(s);
    }
    return out;
}

std::vector<std::string> Wrap(const std::string& marked, float width) {
    return LineTexts(LayoutText(ParseMarkup(marked, kBase), width, FixedMeasure));
}

}  // namespace

TEST(MarkupColorTest, ReadsHexAndNamesAndRefusesTheRest) {
    struct Case { const char* text; std::optional<eng::Color> color; };
    const Case cases[] = {
        {"#FF9300", kOrange},
        {"#ff9300", kOrange},
        {"#ffffff80", eng::Color{1.0f, 1.0f, 1.0f, 128 / 255.0f}},
        {"\"#ffffff\"", kWhite},
        {"white", kWhite},
        {"#ff93", std::nullopt},
        {"#gg0000", std::nullopt},
        {"ff9300", std::nullopt},
        {"#", std::nullopt},
        {"", std::nullopt},
        {"purple-ish", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseMarkupColor(c.text), c.color);
    }
}

TEST(MarkupTest, CardTextTemplateGivesStyledRuns) {
    const auto runs = ParseMarkup(
        "Deal <color=#ffffff>6</color> damage <color=#ffffff><b>2</b></color> times. <color=#FF9300>Weak</color>", kBase);
    const std::vector<TextRun> expected = {
        {"Deal ", kBase, false}, {"6", kWhite, false}, {" damage ", kBase, false}, {"2", kWhite, true},
        {" times. ", kBase, false}, {"Weak", kOrange, false},
    };
    EXPECT_EQ(runs, expected);
}

TEST(MarkupTest, NestingUnmatchedAndUnknownTags) {
    // The inner colour closes back to the outer one; bold spans the colour change.
    EXPECT_EQ(ParseMarkup("<color=#ffffff>a<color=#FF9300>b</color>c</color>", kBase),
              (std::vector<TextRun>{{"a", kWhite, false}, {"b", kOrange, false}, {"c", kWhite, false}}));
    EXPECT_EQ(ParseMarkup("<b>a<color=#ffffff>b</b>c</color>", kBase),
              (std::vector<TextRun>{{"a", kBase, true}, {"b", kWhite, true}, {"c", kWhite, false}}));
    // Stray closing tags change nothing; an unreadable colour pairs with its closing tag.
    EXPECT_EQ(ParseMarkup("</b>x</color><color=#zz>y</color>z", kBase), (std::vector<TextRun>{{"xyz", kBase, false}}));
    // Not markup: shown as written. Unclosed '<' too.
    EXPECT_EQ(ParseMarkup("3 < 5 <x> <b", kBase), (std::vector<TextRun>{{"3 < 5 <x> <b", kBase, false}}));
    EXPECT_TRUE(ParseMarkup("", kBase).empty());
    EXPECT_TRUE(ParseMarkup("<b></b>", kBase).empty());
}

TEST(MarkupTest, ShownTextIsWhatTheScreenTreeReportsAsPlainText) {
    // Tests assert on ScreenObject::PlainText; the renderer must draw exactly those characters.
    const char* inputs[] = {
        "Deal <color=#ffffff>6</color> damage",
        "<b><i>x</i></b><size=40>big</size>",
        "a <b", "<<b>>", "<color=#ff0000ff>red</color>", "1 < 2 > 0", "<color>plain</color>", "\xE4\xBD\xA0<b>\xE5\xA5\xBD</b>",
    };
    for (const char* in : inputs) {
        SCOPED_TRACE(in);
        std::string shown;
        for (const TextRun& r : ParseMarkup(in, kBase)) shown += r.text;
        EXPECT_EQ(shown, eng::ScreenObject::StripMarkup(in));
    }
}

TEST(TextLayoutTest, WrapsAtSpacesAndBreaksOverlongWords) {
    struct Case { const char* text; float width; std::vector<std::string> lines; };
    const Case cases[] = {
        {"Deal 6 damage", 0.0f, {"Deal 6 damage"}},                  // no wrapping
        {"Deal 6 damage", 60.0f, {"Deal 6", "damage"}},              // "Deal 6" is exactly 60
        {"Deal 6 dmg", 50.0f, {"Deal", "6 dmg"}},
        {"aaaaaaaaaa bb", 40.0f, {"aaaa", "aaaa", "aa", "bb"}},      // a word wider than the line
        {"one\ntwo three", 70.0f, {"one", "two", "three"}},
        {"a\n", 0.0f, {"a", ""}},
        {"  lead", 0.0f, {"  lead"}},                                // leading spaces are kept
        {"ab   cd", 30.0f, {"ab", "cd"}},                            // spaces at a wrap are dropped
        {"", 100.0f, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Wrap(c.text, c.width), c.lines);
    }
}

TEST(TextLayoutTest, CjkBreaksBetweenCharactersAndStylesSurviveTheWrap) {
    // 你好世界 (four ideographs, no spaces) into a line of three.
    EXPECT_EQ(Wrap("\xE4\xBD\xA0\xE5\xA5\xBD\xE4\xB8\x96\xE7\x95\x8C", 30.0f),
              (std::vector<std::string>{"\xE4\xBD\xA0\xE5\xA5\xBD\xE4\xB8\x96", "\xE7\x95\x8C"}));

    const auto lines = LayoutText(ParseMarkup("Deal <color=#ffffff><b>12</b></color> damage", kBase), 70.0f, FixedMeasure);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].runs, (std::vector<TextRun>{{"Deal ", kBase, false}, {"12", kWhite, true}}));
    EXPECT_FLOAT_EQ(lines[0].width, 70.0f);
    EXPECT_EQ(lines[1].runs, (std::vector<TextRun>{{"damage", kBase, false}}));
    // A coloured number glued to a full stop is one word: it never breaks between them.
    EXPECT_EQ(Wrap("xxxx <color=#ffffff>5</color>.", 50.0f), (std::vector<std::string>{"xxxx", "5."}));
}

TEST(TextLayoutTest, MalformedUtf8NeverStallsOrOverruns) {
    const std::string bad = "ab\xE4\xBD";  // cut short
    size_t i = 2;
    EXPECT_EQ(NextCodepoint(bad, i), 0xFFFDu);
    EXPECT_EQ(i, 3u);
    EXPECT_EQ(Wrap(bad + " \xFF\x80 ok", 20.0f).size(), 4u);
}

TEST(LetterboxTest, FitsTheCanvasCentredWithBars) {
    struct Case { int w, h; float scale, offsetX, offsetY; };
    const Case cases[] = {
        {1080, 1920, 1.0f, 0.0f, 0.0f},
        {540, 960, 0.5f, 0.0f, 0.0f},
        {1920, 1080, 0.5625f, (1920 - 607.5f) / 2, 0.0f},  // landscape: bars left and right
        {540, 1200, 0.5f, 0.0f, 120.0f},                   // taller than the canvas: bars top and bottom
        {2160, 3840, 2.0f, 0.0f, 0.0f},                     // a high-DPI output
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        const Letterbox box = Letterbox::Fit(c.w, c.h);
        EXPECT_FLOAT_EQ(box.scale, c.scale);
        EXPECT_FLOAT_EQ(box.offsetX, c.offsetX);
        EXPECT_FLOAT_EQ(box.offsetY, c.offsetY);
        // The canvas corners land on the edges of the fitted area, and map back.
        const eng::Vec2 br = box.CanvasToOutput({1080.0f, 1920.0f});
        EXPECT_NEAR(br.x, c.w - c.offsetX, 1e-3);
        EXPECT_NEAR(br.y, c.h - c.offsetY, 1e-3);
        const eng::Vec2 back = box.OutputToCanvas(box.CanvasToOutput({123.0f, 1500.0f}));
        EXPECT_NEAR(back.x, 123.0f, 1e-3);
        EXPECT_NEAR(back.y, 1500.0f, 1e-3);
    }
    // A point in a bar is off the canvas, not clamped onto it.
    EXPECT_LT(Letterbox::Fit(1920, 1080).OutputToCanvas({10.0f, 500.0f}).x, 0.0f);
}

TEST(LetterboxTest, AnEmptyOutputMapsEverythingToTheOrigin) {
    const Letterbox box = Letterbox::Fit(0, 600);
    EXPECT_FLOAT_EQ(box.scale, 0.0f);
    EXPECT_EQ(box.OutputToCanvas({100.0f, 100.0f}), (eng::Vec2{0.0f, 0.0f}));
}
