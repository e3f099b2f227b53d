#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/CanvasGeometryBuilder.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

#include <gtest/gtest.h>

namespace Platform {
namespace {

using Kind = CanvasGeometryBuilder::Command::Kind;

TEST(CanvasGeometryBuilderTest, AnImageWithASpriteIsOneTintedTexturedQuadOverItsRectOtherwiseItsShape) {
    struct Case {
        const char* sprite;
        Image::Shape shape;
        Kind kind;
    };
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
        ASSERT_EQ(list.commands.size(), 1u);
        EXPECT_EQ(list.commands.front().kind, c.kind);
        EXPECT_EQ(builder.GetLastImageCount(), 1);
        if (c.kind != Kind::Sprite) {
            EXPECT_TRUE(list.sprites.empty());
            continue;
        }
        ASSERT_EQ(list.sprites.size(), 1u);
        const CanvasGeometryBuilder::SpriteItem& item = list.sprites.front();
        EXPECT_EQ(*item.sprite, c.sprite);
        const float x[4] = {220.0f, 320.0f, 320.0f, 220.0f};
        const float y[4] = {455.0f, 455.0f, 505.0f, 505.0f};
        for (int k = 0; k < 4; ++k) {
            SCOPED_TRACE(::testing::Message() << "corner " << k);
            EXPECT_NEAR(item.corners[k].x, x[k], 1e-3f);
            EXPECT_NEAR(item.corners[k].y, y[k], 1e-3f);
            EXPECT_EQ(item.corners[k].r, ScreenVertex::ToByte(0.5f));
            EXPECT_EQ(item.corners[k].g, 255);
            EXPECT_EQ(item.corners[k].a, ScreenVertex::ToByte(0.8f));
        }
    }
}

}  // namespace
}  // namespace Platform
