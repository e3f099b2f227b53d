/*
 * Runs CanvasGeometryBuilder on small one-image canvases and inspects the draw list it fills. The
 * first test follows an image with a sprite into a textured quad and one without into plain
 * triangles. The second measures the triangles of rounded shapes, comparing their summed area with
 * the exact outline and their bounding boxes with a cost limit. Both build for a 540 × 960 screen,
 * where one canvas unit is half a pixel.
 */
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/CanvasGeometryBuilder.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace Platform {
namespace {

using Kind = CanvasGeometryBuilder::Command::Kind;

TEST(CanvasGeometryBuilderTest, AnImageWithASpriteIsOneTintedTexturedQuadOverItsRectOtherwiseItsShape) {
    struct Case {
        const char* sprite;
        Image::Shape shape;
        Kind kind;
    };
    // The first two cases differ in shape alone and expect the same command, because a sprite
    // takes precedence over the shape.
    const Case cases[] = {
        {"haptic_on", Image::Shape::Circle, Kind::Sprite},
        {"haptic_on", Image::Shape::Rectangle, Kind::Sprite},
        {"", Image::Shape::Circle, Kind::Triangles},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "sprite '" << c.sprite << "', shape " << static_cast<int>(c.shape));
        Scene scene;
        SceneObject& root = scene.CreateObject("Canvas");
        root.AddComponent<Canvas>();
        SceneObject& icon = scene.CreateObject("Icon", &root);
        auto& rect = icon.AddComponent<RectTransform>();
        rect.SetSizeDelta({200.0f, 100.0f});
        Image& image = icon.AddComponent<Image>();
        image.SetShape(c.shape);
        image.SetSprite(c.sprite);
        image.SetColor({0.5f, 1.0f, 1.0f, 0.8f});

        CanvasGeometryBuilder builder;
        CanvasGeometryBuilder::DrawList list;
        // The 1080 × 1920 canvas onto 540 × 960 pixels: the 200 × 100 rect in the middle is
        // 100 × 50 pixels round (270, 480).
        builder.Build(scene, {540.0f, 960.0f}, list);
        // Stops the test here if the count is wrong, since calling front() on an empty list is
        // undefined.
        ASSERT_EQ(list.commands.size(), 1u);
        EXPECT_EQ(list.commands.front().kind, c.kind);
        // An image counts once whichever kind of command it becomes.
        EXPECT_EQ(builder.GetLastImageCount(), 1);
        if (c.kind != Kind::Sprite) {
            EXPECT_TRUE(list.sprites.empty());
            continue;
        }
        ASSERT_EQ(list.sprites.size(), 1u);
        const CanvasGeometryBuilder::SpriteItem& item = list.sprites.front();
        EXPECT_EQ(*item.sprite, c.sprite);
        // 270 ± 50 across and 480 ± 25 down. The corners run round the rectangle, so neighbours in
        // the list share an edge; a different order would fail here even with the same four
        // points.
        const float x[4] = {220.0f, 320.0f, 320.0f, 220.0f};
        const float y[4] = {455.0f, 455.0f, 505.0f, 505.0f};
        for (int k = 0; k < 4; ++k) {
            SCOPED_TRACE(::testing::Message() << "corner " << k);
            EXPECT_NEAR(item.corners[k].x, x[k], 1e-3f);
            EXPECT_NEAR(item.corners[k].y, y[k], 1e-3f);
            // Expected bytes go through the same ToByte conversion, so its rounding is not fixed
            // by this test, except that a full channel must become 255.
            EXPECT_EQ(item.corners[k].r, ScreenVertex::ToByte(0.5f));
            EXPECT_EQ(item.corners[k].g, 255);
            EXPECT_EQ(item.corners[k].a, ScreenVertex::ToByte(0.8f));
        }
    }
}

// A rounded plate or a pill is covered once all over, to its rounded outline, and the triangles'
// bounding boxes (what a software rasteriser scans, each) add up to little more than the shape:
// a fan from the middle scans eight to twelve times its area.
TEST(CanvasGeometryBuilderTest, RoundedShapesCoverTheirOutlineOnceAndCheaply) {
    struct Case {
        Image::Shape shape;
        float width;
        float height;
        /// The corner radius in pixels on the 540 × 960 screen.
        float radius;
    };
    // Sizes are canvas units but radii are pixels. The 240 × 120 plate becomes 120 × 60 with a
    // radius of 15, a quarter of its shorter side; the 800 × 40 pill becomes 400 × 20 with a
    // radius of 10, half its shorter side.
    const Case cases[] = {
        {Image::Shape::RoundedRectangle, 240.0f, 120.0f, 15.0f},
        {Image::Shape::RoundedRectangle, 600.0f, 180.0f, 22.5f},
        {Image::Shape::Pill, 800.0f, 40.0f, 10.0f},
        {Image::Shape::Pill, 120.0f, 110.0f, 27.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "shape " << static_cast<int>(c.shape) << ", " << c.width << " x " << c.height);
        Scene scene;
        SceneObject& root = scene.CreateObject("Canvas");
        root.AddComponent<Canvas>();
        SceneObject& plate = scene.CreateObject("Plate", &root);
        plate.AddComponent<RectTransform>().SetSizeDelta({c.width, c.height});
        Image& image = plate.AddComponent<Image>();
        image.SetShape(c.shape);
        image.SetColor({0.1f, 0.1f, 0.2f, 0.6f});

        CanvasGeometryBuilder builder;
        CanvasGeometryBuilder::DrawList list;
        builder.Build(scene, {540.0f, 960.0f}, list);
        double area = 0.0;
        double scanned = 0.0;
        // Vertices are read as separate triples, three to a triangle with no sharing. The i + 2
        // bound keeps the last read inside the list and skips the loop when it is empty.
        for (std::size_t i = 0; i + 2 < list.vertices.size(); i += 3) {
            const ScreenVertex& a = list.vertices[i];
            const ScreenVertex& b = list.vertices[i + 1];
            const ScreenVertex& d = list.vertices[i + 2];
            // Half the cross product of two edges is the triangle's area. Taking the absolute
            // value makes winding irrelevant and lets overlaps add up instead of cancelling, so a
            // spot covered twice raises the sum.
            area += std::fabs((b.x - a.x) * (d.y - a.y) - (d.x - a.x) * (b.y - a.y)) * 0.5;
            scanned += (std::max({a.x, b.x, d.x}) - std::min({a.x, b.x, d.x})) *
                       (std::max({a.y, b.y, d.y}) - std::min({a.y, b.y, d.y}));
        }
        const double w = c.width * 0.5;
        const double h = c.height * 0.5;
        // Rounding cuts r² − πr²/4 from each of four corners, (4 − π) × r² together. The first
        // case gives 7200 − 0.858 × 225, about 7007 square pixels.
        const double outline = w * h - (4.0 - 3.14159265) * c.radius * c.radius;
        // Facets stray at most a third of a pixel inside the arcs.
        const double perimeter = 2.0 * (w + h) - (8.0 - 2.0 * 3.14159265) * c.radius;
        // The allowance is a strip 0.34 pixels wide along the outline: in the first case the
        // perimeter is about 334, which allows roughly 114 square pixels.
        EXPECT_NEAR(area, outline, perimeter * 0.34) << "the triangles do not cover the outline exactly once";
        EXPECT_LT(scanned, outline * 3.5);
    }
}

}  // namespace
}  // namespace Platform
