#include "platform/engine/Application.h"
#include "platform/engine/Quaternion.h"
#include "platform/render/CanvasGeometryBuilder.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

#include "support/SceneRunner.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

namespace Platform {
namespace {

/// A canvas drawn by the canvas renderer and pressed through the event system, on one screen.
class CanvasSpaceTest : public ::testing::Test {
protected:
    CanvasSpaceTest() { Application::SetActiveScene(&scene); }
    ~CanvasSpaceTest() override { Application::ResetForTests(); }

    /// An element of `size` canvas units whose pivot sits on its anchor (both `corner`, 0..1 of
    /// the parent), moved by `position`.
    SceneObject& Element(SceneObject& parent, const std::string& name, Vector2 corner, Vector2 position, Vector2 size) {
        SceneObject& o = scene.CreateObject(name, &parent);
        auto& rect = o.AddComponent<RectTransform>();
        rect.anchorMin = rect.anchorMax = rect.pivot = corner;
        rect.SetAnchoredPosition(position);
        rect.SetSizeDelta(size);
        return o;
    }

    /// Draws the scene onto `screen` pixels, the canvas told the same size as the window tells it.
    CanvasGeometryBuilder::DrawList Draw(Vector2 screen) {
        canvas.SetScreenSize(screen);
        CanvasGeometryBuilder::DrawList list;
        builder.Build(scene, screen, list);
        return list;
    }

    TestSupport::SceneRunner runner;
    Scene& scene = runner.GetScene();
    EventSystem& events = scene.AddSystem<EventSystem>(scene);
    SceneObject& root = scene.CreateObject("canvas");
    Canvas& canvas = root.AddComponent<Canvas>();
    CanvasGeometryBuilder builder;
};

TEST_F(CanvasSpaceTest, TheCentreOfEveryDrawnQuadIsPressedOnItsOwnElement) {
    struct Tree {
        SceneObject* panel;
        SceneObject* badge;
        SceneObject* pip;
    };
    struct Case {
        const char* name;
        Vector2 screen;
        std::function<void(Tree&)> change;
    };
    auto turn = [](SceneObject& o, Vector3 degrees) { o.GetTransform().SetLocalRotation(Quaternion::Euler(degrees)); };
    auto scale = [](SceneObject& o, Vector3 s) { o.GetTransform().SetLocalScale(s); };
    const Case cases[] = {
        {"upright at the reference size", {1080, 1920}, [](Tree&) {}},
        {"upright on a long phone", {1080, 2400}, [](Tree&) {}},
        {"upright on a landscape screen", {1920, 1080}, [](Tree&) {}},
        {"a panel scaled unevenly",
         {540, 960},
         [&](Tree& t) {
             scale(*t.panel, {0.7f, 1.2f, 1});
         }},
        {"a turned panel",
         {1080, 2400},
         [&](Tree& t) {
             turn(*t.panel, {0, 0, 30});
         }},
        {"a turned badge in a squashed, turned panel",
         {720, 1280},
         [&](Tree& t) {
             scale(*t.panel, {1.5f, 0.6f, 1});
             turn(*t.panel, {0, 0, 20});
             turn(*t.badge, {0, 0, 45});
         }},
        {"a mirrored, turned panel",
         {540, 960},
         [&](Tree& t) {
             scale(*t.panel, {-1, 1, 1});
             turn(*t.panel, {0, 0, -60});
         }},
        {"a panel tilted about y",
         {1080, 2400},
         [&](Tree& t) {
             turn(*t.panel, {0, 50, 0});
         }},
        {"a scaled, turned badge and pip in a panel turned a quarter",
         {1080, 2400},
         [&](Tree& t) {
             turn(*t.panel, {0, 0, 90});
             scale(*t.badge, {1.4f, 1.4f, 1});
             turn(*t.pip, {0, 0, -15});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject& layer = scene.CreateObject("layer", &root);
        std::map<std::string, Image*> images;
        auto show = [&](SceneObject& o) {
            Image& image = o.AddComponent<Image>();
            image.SetSprite(o.GetName());
            images[o.GetName()] = &image;
            return &o;
        };
        // One element anchored in each corner of the canvas, and a panel off the centre with its
        // pivot off its own centre, a badge in each of its corners (one through a grouping object),
        // and a pip in a corner of the top-right badge; no element covers another's centre.
        for (const Vector2 corner : {Vector2{0, 0}, Vector2{1, 0}, Vector2{0, 1}, Vector2{1, 1}}) {
            show(Element(layer, "corner " + std::to_string(images.size()), corner, {0, 0}, {160, 120}));
        }
        SceneObject& panel = *show(Element(layer, "panel", {0.5f, 0.5f}, {40, -60}, {600, 500}));
        panel.GetComponent<RectTransform>()->pivot = {0.3f, 0.6f};
        SceneObject& group = scene.CreateObject("group", &panel);
        show(Element(group, "badge bottom-left", {0, 0}, {0, 0}, {150, 110}));
        show(Element(panel, "badge bottom-right", {1, 0}, {0, 0}, {150, 110}));
        show(Element(panel, "badge top-left", {0, 1}, {0, 0}, {150, 110}));
        SceneObject& badge = *show(Element(panel, "badge top-right", {1, 1}, {0, 0}, {150, 110}));
        SceneObject& pip = *show(Element(badge, "pip", {0, 0}, {8, 8}, {40, 40}));
        Tree tree{&panel, &badge, &pip};
        c.change(tree);

        const CanvasGeometryBuilder::DrawList list = Draw(c.screen);
        ASSERT_EQ(list.sprites.size(), images.size());
        for (const CanvasGeometryBuilder::SpriteItem& quad : list.sprites) {
            SCOPED_TRACE(*quad.sprite);
            Vector2 centre;
            for (const ScreenVertex& corner : quad.corners) centre += Vector2{corner.x, corner.y} * 0.25f;
            // Drawn with the top-left origin, pressed with the bottom-left one.
            EXPECT_EQ(events.Raycast({centre.x, c.screen.y - centre.y}), images.at(*quad.sprite));
        }
        scene.DestroyImmediate(layer);
    }
}

/// Whether a screen point (top-left origin) lies on a triangle of the list.
bool Drawn(const CanvasGeometryBuilder::DrawList& list, Vector2 p) {
    auto side = [](const ScreenVertex& a, const ScreenVertex& b, Vector2 q) {
        return (b.x - a.x) * (q.y - a.y) - (b.y - a.y) * (q.x - a.x);
    };
    for (std::size_t i = 0; i + 2 < list.vertices.size(); i += 3) {
        const float s0 = side(list.vertices[i], list.vertices[i + 1], p);
        const float s1 = side(list.vertices[i + 1], list.vertices[i + 2], p);
        const float s2 = side(list.vertices[i + 2], list.vertices[i], p);
        if ((s0 >= 0 && s1 >= 0 && s2 >= 0) || (s0 <= 0 && s1 <= 0 && s2 <= 0)) return true;
    }
    return false;
}

TEST_F(CanvasSpaceTest, APlateIsPressedWhereItIsDrawnRimAndTurnIncluded) {
    struct Case {
        const char* name;
        std::function<void(SceneObject&)> change;
        /// Screen pixels from the plate's centre, y up.
        Vector2 offset;
        bool onPlate;
    };
    // The 400 × 200 plate with a 20-unit rim: on 540 × 960 pixels it is 200 × 100 with a 10-pixel rim.
    const Case cases[] = {
        {"on the rim beyond its right edge", [](SceneObject&) {}, {105, 0}, true},
        {"on the rim above its top edge", [](SceneObject&) {}, {0, 57}, true},
        {"past the rim", [](SceneObject&) {}, {113, 0}, false},
        {"on the rim of a plate scaled twice, which doubles the rim",
         [](SceneObject& p) {
             p.GetTransform().SetLocalScale({2, 2, 1});
         },
         {215, 0},
         true},
        {"along a plate turned a quarter",
         [](SceneObject& p) { p.GetTransform().SetLocalRotation(Quaternion::Euler(0, 0, 90)); },
         {0, 95},
         true},
        {"where a plate turned a quarter reached before its turn",
         [](SceneObject& p) { p.GetTransform().SetLocalRotation(Quaternion::Euler(0, 0, 90)); },
         {80, 0},
         false},
        {"on the rim of a plate turned a little, past its upright corner",
         [](SceneObject& p) { p.GetTransform().SetLocalRotation(Quaternion::Euler(0, 0, 30)); },
         {105 * 0.866f, 105 * 0.5f},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject& layer = scene.CreateObject("layer", &root);
        // Behind the plate, a clear full-screen image takes what the plate lets through.
        SceneObject& behind = scene.CreateObject("behind", &layer);
        auto& fill = behind.AddComponent<RectTransform>();
        fill.anchorMin = {0, 0};
        fill.anchorMax = {1, 1};
        fill.SetSizeDelta({0, 0});
        Image& clear = behind.AddComponent<Image>();
        clear.SetColor({1, 1, 1, 0});
        SceneObject& plate = Element(layer, "plate", {0.5f, 0.5f}, {0, 0}, {400, 200});
        Image& image = plate.AddComponent<Image>();
        image.SetOutline(20, Color::White());
        c.change(plate);

        const CanvasGeometryBuilder::DrawList list = Draw({540, 960});
        const Vector2 point{270 + c.offset.x, 480 + c.offset.y};
        EXPECT_EQ(Drawn(list, {point.x, 960 - point.y}), c.onPlate);
        EXPECT_EQ(events.Raycast(point), c.onPlate ? &image : &clear);
        scene.DestroyImmediate(layer);
    }
}

}  // namespace
}  // namespace Platform
