// Floating numbers read against any backdrop because each is ringed by a dark outline; the
// WCAG contrast between every fill and its outline stays at 4.5:1 or more.
#include "presentation/FloatingNumberStyle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// WCAG 2 relative luminance of an sRGB colour (alpha ignored).
double RelativeLuminance(const eng::Color& c) {
    const auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}

double Contrast(const eng::Color& a, const eng::Color& b) {
    const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace

TEST(FloatingNumberStyleTest, TheContrastMeasureGivesTheKnownRatios) {
    EXPECT_NEAR(Contrast({1, 1, 1, 1}, {0, 0, 0, 1}), 21.0, 1e-9);
    EXPECT_NEAR(Contrast({1, 0, 0, 1}, {0, 0, 0, 1}), 5.252, 1e-9);
    EXPECT_NEAR(Contrast({0.5f, 0.5f, 0.5f, 1}, {0.5f, 0.5f, 0.5f, 1}), 1.0, 1e-9);
    // Pure red on a dark red, the look the numbers had: too faint.
    EXPECT_LT(Contrast({1, 0, 0, 1}, {0.45f, 0, 0, 1}), 4.5);
}

TEST(FloatingNumberStyleTest, EveryKindOfNumberStandsOutFromItsOutline) {
    for (const FloatingNumberStyle& style : kFloatingNumberStyles) {
        EXPECT_GE(Contrast(style.fill, style.outline), 4.5) << style.name;
        EXPECT_EQ(style.fill.a, 1.0f) << style.name << " is opaque until it fades";
        EXPECT_EQ(style.outline.a, 1.0f) << style.name;
        EXPECT_GT(style.fontSize * kFloatingNumberOutlineShare, 1.5f) << style.name << "'s outline shows";
    }
}
