/*
 * Draws canvases of images and labels into an offscreen target and checks the pixels that come
 * back. The fixture owns one backend, one scene and one canvas; a test adds objects under the
 * canvas, calls Draw, and then samples single pixels or asks FindInk for the bounds of what was
 * drawn. Positions are given in canvas units with y upwards from the centre, while pixels count
 * from the top left, so expected places are units divided by four around pixel (135, 240). Later
 * tests also read the backend's counters to see that rasterised text and glyphs are reused.
 */
#include "platform/engine/Quaternion.h"
#include "platform/engine/Scene.h"
#include "platform/render/RenderSettings.h"
#include "platform/sdl/SdlRenderBackend.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImmediateOverlay.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include "SdlTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace Platform {
namespace {

using SdlTesting::Capture;
using SdlTesting::Near;

// A quarter of the 1080 × 1920 reference: one canvas unit is 0.25 pixels.
constexpr int kWidth = 270;
constexpr int kHeight = 480;
// Its green of 0.2 stays well under the 0.6 that FindInk asks for, so bare ground never counts as
// ink.
constexpr Color kBackground{0.2f, 0.2f, 0.2f};

/// Columns and rows (top-left origin) that hold pixels brighter than the background.
struct Ink {
    // The bounds start inside out, so the first bright pixel sets all four. Check Any before using
    // the others, since without ink they keep these values.
    int left = 1 << 30;
    int right = -1;
    int top = 1 << 30;
    int bottom = -1;
    bool Any() const { return right >= 0; }
    float CentreX() const { return (left + right) * 0.5f; }
    float CentreY() const { return (top + bottom) * 0.5f; }
};

// Searches columns x0 to x1 - 1 and rows y0 to y1 - 1. Only green is tested, so white and green
// shapes count as ink while pure red or blue ones do not.
Ink FindInk(const PixelImage& image, int x0, int y0, int x1, int y1) {
    Ink ink;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            if (image.GetPixel(x, y).g > 0.6f) {
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y);
            }
        }
    }
    return ink;
}

// GoogleTest builds a new fixture for every test, so objects and raster counts never carry over
// from one test to another. A null backend fails in SetUp, which keeps the test body from running
// and using it.
class SdlCanvasRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(backend, nullptr);
        scene.AddSystem<RenderSettings>().SetBackgroundColor(kBackground);
        canvasObject.AddComponent<Canvas>();
    }

    /// A centred child of `parent` (the canvas by default), `size` canvas units.
    SceneObject& AddRect(const std::string& name, Vector2 position, Vector2 size, SceneObject* parent = nullptr) {
        SceneObject& object = scene.CreateObject(name, parent ? parent : &canvasObject);
        RectTransform& rect = object.AddComponent<RectTransform>();
        rect.SetAnchoredPosition(position);
        rect.SetSizeDelta(size);
        return object;
    }

    Image& AddImage(const std::string& name, Vector2 position, Vector2 size, Color color,
                    SceneObject* parent = nullptr) {
        Image& image = AddRect(name, position, size, parent).AddComponent<Image>();
        image.SetColor(color);
        return image;
    }

    // Passes no camera, so the canvas is drawn over the plain background colour with no world
    // behind it. It can be called repeatedly, and the backend keeps its caches between calls.
    PixelImage Draw() {
        backend->DrawFrame(scene, nullptr);
        return Capture(*backend);
    }

    std::unique_ptr<SdlRenderBackend> backend = SdlTesting::MakeOffscreen(kWidth, kHeight);
    Scene scene;
    // Must stay below scene, because members are initialised in the order they are declared and
    // this one is created by the scene.
    SceneObject& canvasObject = scene.CreateObject("Canvas");
};

TEST_F(SdlCanvasRenderTest, ImageBlendsItsColourByAlphaAtItsLaidOutPlace) {
    AddImage("Panel", {0.0f, 0.0f}, {400.0f, 400.0f}, {0.0f, 1.0f, 0.0f, 0.5f});
    const PixelImage image = Draw();
    // Half the image plus half the background: green is 0.5 + 0.2 * 0.5 = 0.6, red and blue are
    // 0.1.
    const Color blended{kBackground.r * 0.5f, 0.5f + kBackground.g * 0.5f, kBackground.b * 0.5f};
    // 400 units centred: pixels 85 to 185 across, 190 to 290 down.
    EXPECT_TRUE(Near(image.GetPixel(135, 240), blended));
    EXPECT_TRUE(Near(image.GetPixel(86, 191), blended));
    // Two pixels left of the edge at 85, and on the next line three below the edge at 290, so
    // rounding at the border cannot decide the result.
    EXPECT_TRUE(Near(image.GetPixel(83, 240), kBackground));
    EXPECT_TRUE(Near(image.GetPixel(135, 293), kBackground));
}

TEST_F(SdlCanvasRenderTest, AnchorsPlaceAnImageInTheCanvasCorner) {
    SceneObject& badge = AddRect("Badge", {0.0f, 0.0f}, {200.0f, 100.0f});
    RectTransform& rect = *badge.GetComponent<RectTransform>();
    // With anchors and pivot all at (1, 1), the rect's top-right corner meets the canvas's. Its
    // 200 by 100 units are 50 by 25 pixels, hence columns 220 to 269 and rows 0 to 24.
    rect.anchorMin = rect.anchorMax = rect.pivot = {1.0f, 1.0f};
    badge.AddComponent<Image>().SetColor({0.0f, 1.0f, 0.0f});
    const Ink ink = FindInk(Draw(), 0, 0, kWidth, kHeight);
    EXPECT_EQ(ink.left, kWidth - 50);
    EXPECT_EQ(ink.right, kWidth - 1);
    EXPECT_EQ(ink.top, 0);
    EXPECT_EQ(ink.bottom, 24);
}

// The expected cover at two test pixels, one just inside the rect's top-left corner and one just
// inside the middle of its top edge.
struct ShapeCase {
    Image::Shape shape;
    bool cornerCovered;
    bool edgeMiddleCovered;
};

class SdlImageShapeTest : public SdlCanvasRenderTest, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(SdlImageShapeTest, ShapeDecidesWhichPartsOfTheRectAreFilled) {
    Image& image = AddImage("Button", {0.0f, 0.0f}, {400.0f, 400.0f}, {0.0f, 1.0f, 0.0f});
    image.SetShape(GetParam().shape);
    const PixelImage frame = Draw();
    EXPECT_TRUE(Near(frame.GetPixel(135, 240), {0.0f, 1.0f, 0.0f}));
    // For the circle of radius 50 around (135, 240), this pixel's centre lies about 69 pixels out
    // and is bare, while the one at the top edge lies 48.5 out and is filled.
    EXPECT_EQ(frame.GetPixel(86, 191).g > 0.6f, GetParam().cornerCovered) << "top-left corner";
    EXPECT_EQ(frame.GetPixel(135, 191).g > 0.6f, GetParam().edgeMiddleCovered) << "middle of the top edge";
}

INSTANTIATE_TEST_SUITE_P(Shapes, SdlImageShapeTest,
                         ::testing::Values(ShapeCase{Image::Shape::Rectangle, true, true},
                                           ShapeCase{Image::Shape::RoundedRectangle, false, true},
                                           ShapeCase{Image::Shape::Circle, false, true}));

TEST_F(SdlCanvasRenderTest, TranslucentPlatesAndPillsAtAnyPlaceFillEveryPixelOnceWithoutSeams) {
    // Canvas units are a quarter pixel here, so these land the plates' edges between pixels.
    struct Plate {
        Image::Shape shape;
        Vector2 position;
        Vector2 size;
    };
    // The first plate is 313 units or 78.25 pixels wide and sits 0.75 pixels right of the centre,
    // so it runs from 96.625 to 174.875. Each plate must cover the middle of the screen and leave
    // pixel (0, 0) bare, as both serve as references below.
    const Plate plates[] = {
        {Image::Shape::RoundedRectangle, {3.0f, -5.0f}, {313.0f, 317.0f}},
        {Image::Shape::RoundedRectangle, {-41.0f, 37.0f}, {522.0f, 203.0f}},
        {Image::Shape::RoundedRectangle, {17.0f, 11.0f}, {287.0f, 161.0f}},
        {Image::Shape::Pill, {-7.0f, 21.0f}, {409.0f, 114.0f}},
        {Image::Shape::Pill, {29.0f, -13.0f}, {221.0f, 139.0f}},
        {Image::Shape::Pill, {1.0f, 3.0f}, {117.0f, 389.0f}},
    };
    // The alpha makes double drawing visible: green is about 0.90 after one blend over the
    // background and 0.99 after two, some twenty steps of 255 apart and far beyond the one step
    // allowed below.
    Image& image = AddImage("Plate", {0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f, 0.0f, 0.88f});
    RectTransform& rect = *image.GetObject().GetComponent<RectTransform>();
    for (const Plate& plate : plates) {
        image.SetShape(plate.shape);
        rect.SetAnchoredPosition(plate.position);
        rect.SetSizeDelta(plate.size);
        const PixelImage frame = Draw();
        ASSERT_GT(frame.GetPixel(kWidth / 2, kHeight / 2).g, 0.6f);
        const std::vector<std::uint8_t>& bytes = frame.GetBytes();
        // Four bytes a pixel, rows packed without padding. The pointers reach into frame, so they
        // hold only within this turn of the loop.
        const auto at = [&](int x, int y) { return &bytes[(static_cast<std::size_t>(y) * kWidth + x) * 4]; };
        const std::uint8_t* once = at(kWidth / 2, kHeight / 2);
        const std::uint8_t* ground = at(0, 0);
        // SDL's blend may round a channel either way by one step from one triangle to the next.
        const auto like = [](const std::uint8_t* a, const std::uint8_t* b) {
            // The fourth byte, alpha, is left out of the comparison.
            return std::abs(a[0] - b[0]) <= 1 && std::abs(a[1] - b[1]) <= 1 && std::abs(a[2] - b[2]) <= 1;
        };
        const auto inside = [&](int x, int y) { return like(at(x, y), once); };
        int seams = 0;
        int others = 0;
        // The outermost rows and columns are skipped so that the neighbours looked up below always
        // exist.
        for (int y = 1; y + 1 < kHeight; ++y) {
            for (int x = 1; x + 1 < kWidth; ++x) {
                if (inside(x, y)) continue;
                // Neither filled once nor bare ground. A half-covered edge pixel would count here
                // too, so the test also demands hard edges from these shapes.
                if (!like(at(x, y), ground)) ++others;
                // A pixel left out between filled ones on both sides is a seam, not an edge.
                if ((inside(x - 1, y) && inside(x + 1, y)) || (inside(x, y - 1) && inside(x, y + 1))) ++seams;
            }
        }
        EXPECT_EQ(seams, 0) << (plate.shape == Image::Shape::Pill ? "pill " : "plate ") << plate.size.x << " x "
                            << plate.size.y << " at " << plate.position.x << ", " << plate.position.y;
        EXPECT_EQ(others, 0) << "pixels blended twice or not at all, " << plate.size.x << " x " << plate.size.y;
    }
}

TEST_F(SdlCanvasRenderTest, LaterSiblingsAndChildrenCoverEarlierOnes) {
    SceneObject& back = AddRect("Back", {0.0f, 0.0f}, {600.0f, 600.0f});
    back.AddComponent<Image>().SetColor({1.0f, 0.0f, 0.0f});
    AddImage("Child", {0.0f, 0.0f}, {200.0f, 200.0f}, {0.0f, 1.0f, 0.0f}, &back);
    // Back covers columns 60 to 209, Child 110 to 159 and Cover 160 to 209, so the sampled pixels
    // at 135 and 185 each lie under two images. The last sample, at row 190, is above Child and
    // shows Back alone.
    AddImage("Cover", {200.0f, 0.0f}, {200.0f, 200.0f}, {0.0f, 0.0f, 1.0f});
    const PixelImage image = Draw();
    EXPECT_TRUE(Near(image.GetPixel(135, 240), {0.0f, 1.0f, 0.0f})) << "a child covers its parent";
    EXPECT_TRUE(Near(image.GetPixel(185, 240), {0.0f, 0.0f, 1.0f})) << "a later sibling covers the earlier one";
    EXPECT_TRUE(Near(image.GetPixel(135, 190), {1.0f, 0.0f, 0.0f}));
}

TEST_F(SdlCanvasRenderTest, LocalScaleShrinksAnObjectAndItsChildrenAboutItsPivot) {
    SceneObject& popup = AddRect("Popup", {0.0f, 0.0f}, {800.0f, 800.0f});
    popup.AddComponent<Image>().SetColor({0.0f, 1.0f, 0.0f});
    AddImage("Corner", {300.0f, 300.0f}, {100.0f, 100.0f}, {0.0f, 0.0f, 1.0f}, &popup);
    // The scale also shrinks the child's offset: 300 units become 150, or 37.5 pixels, which is
    // why the child is looked for 37 pixels right of and above the centre.
    popup.GetTransform().SetLocalScale({0.5f, 0.5f, 1.0f});
    const PixelImage image = Draw();
    // 800 units at half scale: 400 units, pixels 85 to 185 across; the child sits at (+150, +150) units.
    const Ink ink = FindInk(image, 0, 0, kWidth, kHeight);
    // The blue child is no ink to FindInk, but it lies inside the popup and does not change the
    // outer bounds.
    EXPECT_NEAR(ink.left, 85, 1);
    EXPECT_NEAR(ink.right, 184, 1);
    EXPECT_TRUE(Near(image.GetPixel(135 + 37, 240 - 37), {0.0f, 0.0f, 1.0f}));
    popup.GetTransform().SetLocalScale({0.0f, 0.0f, 1.0f});
    EXPECT_FALSE(FindInk(Draw(), 0, 0, kWidth, kHeight).Any()) << "a zero scale hides it all";
}

TEST_F(SdlCanvasRenderTest, ATurnedImageOrLabelIsDrawnTurnedAboutItsPivot) {
    // Each fill puts one kind of graphic on the same bar-shaped rect, so the plain image, the
    // image with a sprite name and the text all have to pass the same checks.
    struct Case {
        const char* name;
        std::function<void(SceneObject&)> fill;
    };
    const Case cases[] = {
        {"a bar",
         [](SceneObject& o) {
             o.AddComponent<Image>().SetColor({0.0f, 1.0f, 0.0f});
         }},
        {"a bar with its picture",
         [](SceneObject& o) {
             Image& image = o.AddComponent<Image>();
             image.SetSprite("no such picture, so its plain rectangle");
             image.SetColor({0.0f, 1.0f, 0.0f});
         }},
        {"a label",
         [](SceneObject& o) {
             Text& text = o.AddComponent<Text>();
             text.SetText("LEVEL 7");
             text.SetFontSize(120.0f);
             text.SetColor({1.0f, 1.0f, 1.0f});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject& bar = AddRect("Bar", {0.0f, 0.0f}, {800.0f, 160.0f});
        c.fill(bar);
        // For the plain bar this is 200 by 40 pixels, columns 35 to 234 and rows 220 to 259.
        // Turned, it is 40 by 200 and still fits the screen.
        const Ink upright = FindInk(Draw(), 0, 0, kWidth, kHeight);
        bar.GetTransform().SetLocalRotation(Quaternion::Euler(0.0f, 0.0f, 90.0f));
        const Ink turned = FindInk(Draw(), 0, 0, kWidth, kHeight);
        ASSERT_TRUE(upright.Any() && turned.Any());
        // A quarter turn about the centre swaps the ink's width and height round the same point.
        EXPECT_GT(upright.right - upright.left, 2 * (upright.bottom - upright.top));
        EXPECT_NEAR(turned.right - turned.left, upright.bottom - upright.top, 2);
        EXPECT_NEAR(turned.bottom - turned.top, upright.right - upright.left, 2);
        EXPECT_NEAR(turned.CentreX(), upright.CentreX(), 1.5f);
        EXPECT_NEAR(turned.CentreY(), upright.CentreY(), 1.5f);
        // The scene is shared by all cases, so a bar left behind would add its ink to the next
        // one's bounds.
        scene.DestroyImmediate(bar);
    }
}

// Pairs an alignment with the side of the rect it should pull the ink to on each axis.
struct AlignmentCase {
    TextAlignment alignment;
    /// Where the ink must sit in its 1000 × 400 unit rect: -1 at the start, 0 in the middle, 1 at the end.
    int horizontal;
    int vertical;
};

class SdlTextAlignmentTest : public SdlCanvasRenderTest, public ::testing::WithParamInterface<AlignmentCase> {};

TEST_P(SdlTextAlignmentTest, LabelInkSitsWhereItsAlignmentSays) {
    Text& text = AddRect("Label", {0.0f, 0.0f}, {1000.0f, 400.0f}).AddComponent<Text>();
    text.SetText("LEVEL 7");
    text.SetFontSize(120.0f);
    text.SetColor({1.0f, 1.0f, 1.0f});
    text.SetAlignment(GetParam().alignment);
    // The rect: 250 × 100 pixels, from (10, 190) to (260, 290).
    const Ink ink = FindInk(Draw(), 0, 0, kWidth, kHeight);
    ASSERT_TRUE(ink.Any());
    const float width = static_cast<float>(ink.right - ink.left);
    EXPECT_GT(width, 60.0f) << "seven letters at 30 pixels";
    // The ink's own width is measured, not assumed, so the check does not depend on the font.
    // Aligned left, the centre is half that width from the edge at 10; aligned right, half of it
    // from 260.
    const float expectedX = GetParam().horizontal < 0   ? 10.0f + width / 2
                            : GetParam().horizontal > 0 ? 260.0f - width / 2
                                                        : 135.0f;
    EXPECT_NEAR(ink.CentreX(), expectedX, 6.0f);
    // The centre of the 30-pixel line is expected 18 pixels in from the upper or lower edge, so at
    // 208, 240 or 272. The slack of 8 pixels allows for font metrics, yet the three ranges stay
    // apart.
    const float expectedY = GetParam().vertical < 0   ? 190.0f + 18.0f
                            : GetParam().vertical > 0 ? 290.0f - 18.0f
                                                      : 240.0f;
    EXPECT_NEAR(ink.CentreY(), expectedY, 8.0f);
}

INSTANTIATE_TEST_SUITE_P(Alignments, SdlTextAlignmentTest,
                         ::testing::Values(AlignmentCase{TextAlignment::MiddleLeft, -1, 0},
                                           AlignmentCase{TextAlignment::MiddleCenter, 0, 0},
                                           AlignmentCase{TextAlignment::MiddleRight, 1, 0},
                                           AlignmentCase{TextAlignment::UpperCenter, 0, -1},
                                           AlignmentCase{TextAlignment::LowerRight, 1, 1}));

// The raster count adds up over the backend's life: one for the first text, none for redraws or a
// new colour, then one each for the new text, size and weight, which makes four.
TEST_F(SdlCanvasRenderTest, LabelsAreRasterisedOnlyWhenTheirTextOrFontChanges) {
    Text& text = AddRect("Coins", {0.0f, 0.0f}, {600.0f, 200.0f}).AddComponent<Text>();
    text.SetText("1.5K");
    for (int i = 0; i < 3; ++i) Draw();
    EXPECT_EQ(backend->GetTextRasterCount(), 1);
    text.SetColor({0.0f, 1.0f, 0.0f});
    const PixelImage tinted = Draw();
    EXPECT_EQ(backend->GetTextRasterCount(), 1) << "colour and fade are applied when drawing";
    // Pixels at the glyphs' edges are mixed with the background, so only the brightest one can be
    // expected to show the label's full colour.
    Color brightest = kBackground;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            if (tinted.GetPixel(x, y).g > brightest.g) brightest = tinted.GetPixel(x, y);
        }
    }
    EXPECT_TRUE(Near(brightest, {0.0f, 1.0f, 0.0f}, 0.05f)) << "the white raster is drawn in the label's colour";
    text.SetText("1.6K");
    Draw();
    text.SetFontSize(80.0f);
    Draw();
    text.SetBold(true);
    Draw();
    EXPECT_EQ(backend->GetTextRasterCount(), 4);
    text.GetObject().SetActive(false);
    Draw();
    // Unlike the raster count, this figure covers the last frame alone, in which the label was
    // inactive.
    EXPECT_EQ(backend->GetLastFrameStats().texts, 0);
}

TEST_F(SdlCanvasRenderTest, MarkupIsTakenOutOfTheDrawnText) {
    Text& text = AddRect("Go", {0.0f, 0.0f}, {1000.0f, 400.0f}).AddComponent<Text>();
    text.SetFontSize(120.0f);
    text.SetText("Go!");
    const Ink plain = FindInk(Draw(), 0, 0, kWidth, kHeight);
    // Tags that were drawn as letters would widen the ink. The tag's colour cannot upset the
    // measure, since its green, D7 or 215 of 255, is about 0.84 and still counts as ink.
    text.SetText("<color=#FFD700>Go</color>!");
    const Ink marked = FindInk(Draw(), 0, 0, kWidth, kHeight);
    ASSERT_TRUE(plain.Any());
    EXPECT_EQ(marked.left, plain.left);
    EXPECT_EQ(marked.right, plain.right);
    EXPECT_EQ(marked.top, plain.top);
}

// Writes one line at the top left through the overlay callback. The text is a public field so that
// a test can change it between frames.
class OverlayWriter : public Component {
public:
    std::string line = "16.7 ms (60 fps)";

protected:
    void OnImmediateGui(ImmediateOverlay& overlay) override {
        // Sizes follow the screen in whole numbers: at 480 pixels high the rect is 9 pixels tall
        // and the font 19, so the text is taller than its rect.
        const int height = static_cast<int>(overlay.GetScreenSize().y);
        overlay.Label({0, 0, static_cast<int>(overlay.GetScreenSize().x), height * 2 / 100}, line, height * 4 / 100,
                      {0.0f, 1.0f, 0.0f}, TextAlignment::UpperLeft);
    }
};

TEST_F(SdlCanvasRenderTest, OverlayDrawsOnlyWhenShownAndReusesItsGlyphs) {
    OverlayWriter& writer = scene.CreateObject("FPS").AddComponent<OverlayWriter>();
    EXPECT_FALSE(FindInk(Draw(), 0, 0, kWidth, 40).Any());
    backend->SetOverlayVisible(true);
    const Ink ink = FindInk(Draw(), 0, 0, kWidth, kHeight);
    ASSERT_TRUE(ink.Any());
    EXPECT_LT(ink.left, 4);
    EXPECT_LT(ink.bottom, 30) << "a 19-pixel label at the top-left";
    // Taken after the first visible frame, when each character of the line has been rasterised.
    // The next two lines use no character beyond those, though the last one has an extra digit in
    // its brackets.
    const int glyphs = backend->GetGlyphRasterCount();
    writer.line = "61.7 ms (10 fps)";
    Draw();
    writer.line = "7.6 ms (167 fps)";
    Draw();
    EXPECT_EQ(backend->GetGlyphRasterCount(), glyphs) << "the same characters in a new order rasterise nothing";
}

TEST_F(SdlCanvasRenderTest, AFrameKeptFromOneDrawToTheNextLosesTheOverlayWhenItIsHidden) {
    scene.CreateObject("FPS").AddComponent<OverlayWriter>();
    // With the frame retained, old pixels stay unless they are redrawn, so the overlay has to be
    // painted over once it is hidden. The second draw checks that an unchanged overlay is not lost
    // either.
    backend->SetRetainedFrame(true);
    backend->SetOverlayVisible(true);
    ASSERT_TRUE(FindInk(Draw(), 0, 0, kWidth, 40).Any());
    ASSERT_TRUE(FindInk(Draw(), 0, 0, kWidth, 40).Any()) << "a steady frame keeps the overlay";
    backend->SetOverlayVisible(false);
    EXPECT_FALSE(FindInk(Draw(), 0, 0, kWidth, 40).Any()) << "hiding it redraws what lay under it";
}

}  // namespace
}  // namespace Platform
