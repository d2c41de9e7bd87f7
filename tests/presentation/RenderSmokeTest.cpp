// Draws a small screen tree through the SDL window and reads the pixels back. Runs on the
// display when there is one, else on SDL's offscreen driver; skipped when neither opens.
#if defined(CARDMIRE_WITH_WINDOW)

#include "app/WindowApp.h"
#include "engine/Log.h"
#include "engine/ScreenObject.h"
#include "presentation/sdl/SdlMixer.h"
#include "presentation/sdl/SdlRenderer.h"
#include "presentation/sdl/SdlWindow.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

// Judges the SDL renderer by the pixels it leaves behind. For each rendering test the fixture
// opens a hidden window and starts with an empty screen tree; the test fills the tree, calls
// Render, and samples the copied frame at canvas points, which go through the same letterbox the
// drawing used. The samples show the frame of the last Render, so a change to the tree counts only
// after another one. The asset key test stands apart and needs no window.
struct Pixel {
    int r, g, b;
};

class RenderSmokeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to be set before the window opens, because SDL picks its video driver when video
        // starts up.
        if (!DisplayAvailable()) setenv("SDL_VIDEODRIVER", "offscreen", 1);
        // 600 x 800 points: the canvas is 450 x 800, with bars of 75 on the left and right.
        window = SdlWindow::Open({.title = "render test", .width = 600, .height = 800, .softwareRenderer = true,
                                  .hidden = true, .vsync = false});
        if (!window) GTEST_SKIP() << "no window can be opened here";
        dir = std::filesystem::temp_directory_path() / ("cardmire-render-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "Images");
        renderer = std::make_unique<SdlRenderer>(window->Renderer(), dir / "Images");
    }
    // GoogleTest runs this after a skipped SetUp too, so window and renderer may be null and dir
    // still empty.
    void TearDown() override {
        // The renderer was built on the window's own renderer, so it goes first.
        renderer.reset();
        window.reset();
        std::error_code ec;
        if (!dir.empty()) std::filesystem::remove_all(dir, ec);
    }

    void Render() {
        renderer->Draw(tree, window->CurrentLetterbox());
        ASSERT_TRUE(window->ReadPixels(pixels, width, height));
    }
    // The pixel under a canvas point.
    Pixel At(float cx, float cy) const {
        const eng::Vec2 p = window->CurrentLetterbox().CanvasToOutput({cx, cy});
        return AtOutput(static_cast<int>(p.x), static_cast<int>(p.y));
    }
    // x and y are window pixels and must lie inside the last frame, as nothing is clamped. Rows
    // follow each other without padding, four bytes a pixel, the fourth left out: at a width of
    // 600, (30, 400) starts at byte (400 * 600 + 30) * 4 = 960120.
    Pixel AtOutput(int x, int y) const {
        const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2]};
    }
    // The tolerance holds for each channel by itself; an AssertionResult lets a failure print the
    // colour that was found.
    static ::testing::AssertionResult Near(Pixel p, int r, int g, int b, int tol = 6) {
        if (std::abs(p.r - r) <= tol && std::abs(p.g - g) <= tol && std::abs(p.b - b) <= tol)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "pixel is (" << p.r << ", " << p.g << ", " << p.b << ")";
    }
    // The position is the centre of the box: {270, 200} with size {400, 200} covers x 70 to 470
    // and y 100 to 300.
    eng::ScreenObject& Box(const char* name, eng::Shape shape, eng::Vec2 at, eng::Vec2 size, eng::Color color,
                           eng::ScreenObject* parent = nullptr) {
        eng::ScreenObject& o = tree.Create(name, parent);
        o.shape = shape;
        o.position = at;
        o.size = size;
        o.color = color;
        return o;
    }
    // Pixels inside a canvas box that are far from the background.
    int InkIn(float x0, float y0, float x1, float y1, bool redOnly = false) const {
        const Letterbox box = window->CurrentLetterbox();
        const eng::Vec2 a = box.CanvasToOutput({x0, y0});
        const eng::Vec2 b = box.CanvasToOutput({x1, y1});
        int n = 0;
        for (int y = static_cast<int>(a.y); y < static_cast<int>(b.y); ++y)
            for (int x = static_cast<int>(a.x); x < static_cast<int>(b.x); ++x) {
                const Pixel p = AtOutput(x, y);
                // Pure red sums to 255 and stays under 300, so the plain count sees white text but
                // not a red number.
                if (redOnly ? (p.r > 150 && p.g < 80 && p.b < 80) : (p.r + p.g + p.b > 300)) ++n;
            }
        return n;
    }

    std::unique_ptr<SdlWindow> window;
    std::unique_ptr<SdlRenderer> renderer;
    std::filesystem::path dir;
    eng::ScreenTree tree;
    std::vector<uint8_t> pixels;
    int width = 0, height = 0;
};

constexpr eng::Color kRed{1.0f, 0.0f, 0.0f, 1.0f};
constexpr eng::Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};

}  // namespace

TEST_F(RenderSmokeTest, ShapesLandWhereTheTreePutsThem) {
    renderer->backgroundColor = {0.0f, 0.0f, 1.0f, 1.0f};
    Box("rect", eng::Shape::Rect, {270, 200}, {400, 200}, kRed);
    eng::ScreenObject& rounded = Box("rounded", eng::Shape::RoundedRect, {800, 200}, {400, 300}, kWhite);
    rounded.cornerRadius = 80;
    rounded.outlineWidth = 20;
    rounded.outlineColor = {0.0f, 1.0f, 0.0f, 1.0f};
    // A parent moved, rotated 45 degrees and half faded: its child inherits all three.
    eng::ScreenObject& parent = Box("parent", eng::Shape::None, {540, 900}, {10, 10}, {1, 1, 1, 0.5f});
    parent.rotation = 45.0f;
    // At {0, 0} the square is centred on its parent, and its own alpha is 1, so the fade seen
    // there comes from the parent.
    Box("diamond", eng::Shape::Rect, {0, 0}, {300, 300}, kWhite, &parent);
    eng::ScreenObject& hidden = Box("hidden", eng::Shape::Rect, {540, 1500}, {300, 300}, kRed);
    hidden.visible = false;
    Box("circle", eng::Shape::Circle, {540, 1700}, {300, 300}, kRed);
    Render();

    EXPECT_TRUE(Near(AtOutput(30, 400), 0, 0, 0)) << "the bars stay black";
    EXPECT_TRUE(Near(At(270, 200), 255, 0, 0));
    EXPECT_TRUE(Near(At(60, 200), 0, 0, 255)) << "left of the rect";
    EXPECT_TRUE(Near(At(800, 200), 255, 255, 255));
    // The box's top edge is at y = 200 - 150 = 50, so 60 falls within the 20 wide outline.
    EXPECT_TRUE(Near(At(800, 60), 0, 255, 0)) << "the outline runs inside the top edge";
    // The corner's arc is centred at {680, 130}, about 105 from this point and so beyond its
    // radius of 80.
    EXPECT_TRUE(Near(At(606, 56), 0, 0, 255)) << "the rounded corner leaves the box's corner empty";
    // Half-faded white over blue.
    EXPECT_TRUE(Near(At(540, 900), 128, 128, 255, 10));
    // Turned by 45 degrees, the 300 square reaches 212 from its centre, so 190 is inside; unturned
    // it would end at 150.
    EXPECT_TRUE(Near(At(540, 900 - 190), 128, 128, 255, 10)) << "a diamond reaches further up than the square would";
    // 140 + 140 = 280 is beyond the diamond's 212, while the unturned square would cover the
    // point.
    EXPECT_TRUE(Near(At(540 - 140, 900 - 140), 0, 0, 255)) << "and leaves the square's corner";
    EXPECT_TRUE(Near(At(540, 1500), 0, 0, 255)) << "an invisible object is not drawn";
    EXPECT_TRUE(Near(At(540, 1700), 255, 0, 0));
    // Offsets of 140 and 130 put the point about 191 from the centre, over the radius of 150.
    EXPECT_TRUE(Near(At(400, 1570), 0, 0, 255)) << "outside the circle, inside its box";
}

TEST_F(RenderSmokeTest, TextDrawsWithItsMarkupAndCjkFallback) {
    renderer->backgroundColor = {0.0f, 0.0f, 0.0f, 1.0f};
    eng::ScreenObject& plain = tree.Create("plain");
    plain.position = {540, 300};
    plain.size = {900, 200};
    plain.text = "Deal <color=#ff0000><b>12</b></color> damage";
    plain.fontSize = 80;
    eng::ScreenObject& cjk = tree.Create("cjk");
    cjk.position = {540, 700};
    cjk.size = {900, 200};
    cjk.text = "\xE4\xBD\xA0\xE5\xA5\xBD\xE4\xB8\x96\xE7\x95\x8C";  // 你好世界
    cjk.fontSize = 100;
    Render();

    EXPECT_GT(InkIn(90, 200, 990, 400), 200) << "white text was drawn";
    EXPECT_GT(InkIn(90, 200, 990, 400, /*redOnly=*/true), 50) << "the number is red";
    EXPECT_GT(InkIn(90, 600, 990, 800), 400) << "the CJK text was drawn";
    EXPECT_EQ(InkIn(90, 1000, 990, 1900), 0);

    // Fading the label to nothing takes it away; the same text is drawn from the cache.
    const size_t cached = renderer->Text().CachedCount();
    plain.color.a = 0.0f;
    Render();
    // The box holds only the first label; the CJK one, from y = 600 down, is still drawn.
    EXPECT_EQ(InkIn(90, 200, 990, 400), 0);
    EXPECT_EQ(renderer->Text().CachedCount(), cached);
}

TEST_F(RenderSmokeTest, PicturesComeFromTheImagesFolderAndAMissingOneIsReportedOnce) {
    // The screenshot of a red frame becomes the picture "shots/red".
    renderer->backgroundColor = {1.0f, 0.0f, 0.0f, 1.0f};
    Render();
    std::filesystem::create_directories(dir / "Images" / "shots");
    ASSERT_TRUE(window->SaveScreenshotPng(dir / "Images" / "shots" / "red.png"));

    renderer->backgroundColor = {0.0f, 0.0f, 0.0f, 1.0f};
    eng::ScreenObject& pic = tree.Create("pic");
    pic.position = {540, 500};
    pic.size = {400, 400};
    pic.image = "shots/red";
    eng::ScreenObject& missing = tree.Create("missing");
    missing.position = {540, 1400};
    missing.size = {400, 400};
    missing.image = "no_such_picture";
    eng::ScreenObject& escape = tree.Create("escape");
    escape.position = {540, 1400};
    escape.size = {400, 400};
    // This path leads back to the red picture that does exist, so a black pixel shows that the key
    // itself was refused, not that a file was missing.
    escape.image = "../Images/shots/red";

    eng::LogCapture log;
    Render();
    // The second frame asks for both bad keys again; a report per frame would make each count 2.
    Render();
    EXPECT_TRUE(Near(At(540, 500), 255, 0, 0));
    EXPECT_TRUE(Near(At(540, 1400), 0, 0, 0));
    EXPECT_EQ(log.Count("no_such_picture"), 1u);
    EXPECT_EQ(log.Count("../Images"), 1u);
}

TEST(AssetKeyTest, PictureAndSoundKeysNeverLeaveTheirFolders) {
    // Sound keys are the narrower set: a subfolder, or a name with a space and a dot, passes as a
    // picture key only.
    struct Case { const char* key; bool picture; bool sound; };
    const Case cases[] = {
        {"WEAK", true, true},
        {"BuffDebuffs/WEAK", true, false},
        {"fight_music_0", true, true},
        {"Card Art.v2", true, false},
        {"../secret", false, false},
        {"a/../b", false, false},
        {"/etc/passwd", false, false},
        {"a//b", false, false},
        {"a/", false, false},
        {"a\\b", false, false},
        {"", false, false},
        {"..", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(SdlRenderer::IsSafeImageKey(c.key), c.picture);
        EXPECT_EQ(SdlMixer::IsSafeClipKey(c.key), c.sound);
    }
}

#endif
