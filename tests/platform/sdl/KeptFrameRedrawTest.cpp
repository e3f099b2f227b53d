/*
 * Checks that a backend which redraws only the changed area ends up with the same pixels as one
 * that draws every frame whole. Stage builds one scene and draws it with both, so the whole
 * picture serves as the reference for the kept one. The tests first draw until a frame changes
 * nothing, then alter the scene, draw again and compare the bytes. The second test also counts
 * textures, to see how long a sprite's texture is held.
 */
#include "platform/engine/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/sdl/SdlRenderBackend.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include "SdlTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Platform {
namespace {

constexpr int kWidth = 270;
constexpr int kHeight = 480;

/// A label, a plain image, a sprite image, a lit box and a world label, drawn by two backends:
/// one whole every frame, one into a target that keeps its pixels and redraws only what changed.
/// The world label lies under the label and the plate overlaps the sprite, so a redraw around one
/// cuts into the stretched picture of the other.
struct Stage {
    // The body runs after the member initialisers, so the scene and its camera already exist here.
    // A failed backend is only reported, since a constructor cannot use ASSERT, which returns;
    // each test therefore asserts both pointers before it draws.
    Stage() {
        SdlRenderBackend::Settings settings;
        settings.spriteFolder = std::string(VELOMIRE_SOURCE_DIR) + "/assets/sprites";
        std::string error;
        whole = SdlRenderBackend::CreateOffscreen(kWidth, kHeight, settings, error);
        kept = SdlRenderBackend::CreateOffscreen(kWidth, kHeight, settings, error);
        EXPECT_TRUE(whole && kept) << error;
        // The only difference between the two backends, so any differing pixel comes from keeping
        // the frame.
        if (kept) kept->SetRetainedFrame(true);

        scene.AddSystem<RenderSettings>().SetBackgroundColor({0.15f, 0.2f, 0.25f});
        box = &SdlTesting::AddBox(scene, "Box", {0.0f, 0.0f, 0.0f}, {2.0f, 2.0f, 2.0f}, {0.8f, 0.3f, 0.2f});
        worldLabel = &scene.CreateObject("Tile value").AddComponent<Text>();
        worldLabel->GetTransform().SetPosition({0.0f, 3.2f, 0.0f});
        worldLabel->SetText("x25");
        worldLabel->SetFontSize(64.0f);

        SceneObject& canvas = scene.CreateObject("Canvas");
        canvas.AddComponent<Canvas>();
        label = &Rect(canvas, "Label", {0.0f, 600.0f}, {800.0f, 200.0f}).AddComponent<Text>();
        label->SetText("Level 12");
        label->SetFontSize(96.0f);
        label->SetAlignment(TextAlignment::UpperLeft);
        label->SetColor({0.9f, 0.9f, 0.3f});
        image = &Rect(canvas, "Plate", {-100.0f, -500.0f}, {300.0f, 200.0f}).AddComponent<Image>();
        image->SetColor({0.2f, 0.7f, 0.4f});
        sprite = &Rect(canvas, "Finger", {120.0f, -500.0f}, {240.0f, 240.0f}).AddComponent<Image>();
        sprite->SetSprite("finger");
    }

    // The rectangle is set up before the caller adds a Text or Image to the returned object. The
    // object belongs to the scene, so the reference is good only while the Stage lives.
    SceneObject& Rect(SceneObject& parent, const std::string& name, Vector2 position, Vector2 size) {
        SceneObject& object = scene.CreateObject(name, &parent);
        RectTransform& rect = object.AddComponent<RectTransform>();
        rect.SetAnchoredPosition(position);
        rect.SetSizeDelta(size);
        return object;
    }

    /// Draws one frame with both backends; the whole one's picture.
    PixelImage Draw() {
        // The scene does not change between the two calls, so both show the same state. The kept
        // backend must take part in each frame, or its pixels would lag behind by more than one
        // change. Its own picture is captured by the tests when they need it.
        whole->DrawFrame(scene, &camera);
        kept->DrawFrame(scene, &camera);
        return SdlTesting::Capture(*whole);
    }

    std::unique_ptr<SdlRenderBackend> whole;
    std::unique_ptr<SdlRenderBackend> kept;
    // Must stay above the camera, whose initialiser adds an object to this scene; members are
    // initialised in the order they are declared.
    Scene scene;
    Camera& camera = SdlTesting::AddCamera(scene, {0.0f, 0.0f, -10.0f}, static_cast<float>(kWidth) / kHeight);
    // These point into the scene, which owns the components. They are null until the constructor
    // body fills them.
    MeshRenderer* box = nullptr;
    Text* worldLabel = nullptr;
    Text* label = nullptr;
    Image* image = nullptr;
    Image* sprite = nullptr;
};

// Counts bytes, not pixels, so one changed pixel can add several. The loop runs over the bytes of
// the first picture, so both must have the same size, as captures of the two backends do.
int DifferingBytes(const PixelImage& a, const PixelImage& b) {
    int differing = 0;
    for (std::size_t i = 0; i < a.GetBytes().size(); ++i) differing += a.GetBytes()[i] != b.GetBytes()[i];
    return differing;
}

// Every property that shows on screen, changed alone after a steady frame, must be redrawn by the
// kept frame: its picture equals the whole one's, which the change visibly altered.
TEST(KeptFrameRedrawTest, EachVisiblePropertyOfALabelAnImageAndAMeshChangedAloneIsRedrawn) {
    struct Case {
        const char* name;
        std::function<void(Stage&)> change;
    };
    // Each case changes one property from the value set in Stage. The alpha cases repeat the old
    // colour and change only the fourth number, so a comparison that looked at red, green and blue
    // alone would miss them. The new label text is as long as the old one, so a check on length
    // would miss that too.
    const Case cases[] = {
        {"label text", [](Stage& s) { s.label->SetText("Level 13"); }},
        {"label colour",
         [](Stage& s) {
             s.label->SetColor({0.3f, 0.9f, 0.9f});
         }},
        {"label alpha",
         [](Stage& s) {
             s.label->SetColor({0.9f, 0.9f, 0.3f, 0.4f});
         }},
        {"label weight", [](Stage& s) { s.label->SetBold(true); }},
        {"label font size", [](Stage& s) { s.label->SetFontSize(80.0f); }},
        {"label alignment", [](Stage& s) { s.label->SetAlignment(TextAlignment::LowerRight); }},
        {"label place",
         [](Stage& s) {
             s.label->GetComponent<RectTransform>()->SetAnchoredPosition({40.0f, 560.0f});
         }},
        {"label rect size",
         [](Stage& s) {
             s.label->GetComponent<RectTransform>()->SetSizeDelta({700.0f, 260.0f});
         }},
        {"label scale",
         [](Stage& s) {
             s.label->GetTransform().SetLocalScale({1.2f, 1.2f, 1.0f});
         }},
        {"label turn",
         [](Stage& s) {
             s.label->GetTransform().SetLocalEulerAngles({0.0f, 0.0f, 8.0f});
         }},
        {"image colour",
         [](Stage& s) {
             s.image->SetColor({0.7f, 0.2f, 0.6f});
         }},
        {"image alpha",
         [](Stage& s) {
             s.image->SetColor({0.2f, 0.7f, 0.4f, 0.5f});
         }},
        {"image shape", [](Stage& s) { s.image->SetShape(Image::Shape::Pill); }},
        {"image outline",
         [](Stage& s) {
             s.image->SetOutline(12.0f, {1.0f, 1.0f, 1.0f});
         }},
        {"image place",
         [](Stage& s) {
             s.image->GetComponent<RectTransform>()->SetAnchoredPosition({-70.0f, -480.0f});
         }},
        {"image size",
         [](Stage& s) {
             s.image->GetComponent<RectTransform>()->SetSizeDelta({340.0f, 160.0f});
         }},
        {"image turn",
         [](Stage& s) {
             s.image->GetTransform().SetLocalEulerAngles({0.0f, 0.0f, 20.0f});
         }},
        {"sprite picture", [](Stage& s) { s.sprite->SetSprite("button_go"); }},
        {"sprite tint",
         [](Stage& s) {
             s.sprite->SetColor({1.0f, 0.5f, 0.5f});
         }},
        {"sprite size",
         [](Stage& s) {
             s.sprite->GetComponent<RectTransform>()->SetSizeDelta({200.0f, 260.0f});
         }},
        {"mesh material colour",
         [](Stage& s) {
             s.box->GetMaterial().SetColor({0.2f, 0.3f, 0.9f});
         }},
        {"mesh place",
         [](Stage& s) {
             s.box->GetTransform().SetPosition({0.3f, -0.2f, 0.0f});
         }},
        {"mesh turn",
         [](Stage& s) {
             s.box->GetTransform().SetLocalEulerAngles({0.0f, 25.0f, 10.0f});
         }},
        {"mesh scale",
         [](Stage& s) {
             s.box->GetTransform().SetLocalScale({1.3f, 0.8f, 1.0f});
         }},
        {"world label text", [](Stage& s) { s.worldLabel->SetText("x50"); }},
        {"world label colour",
         [](Stage& s) {
             s.worldLabel->SetColor({1.0f, 0.4f, 0.1f});
         }},
        {"world label weight", [](Stage& s) { s.worldLabel->SetBold(true); }},
    };
    for (const Case& c : cases) {
        // A new stage for each case, so no change is mixed with an earlier one.
        Stage stage;
        ASSERT_TRUE(stage.whole && stage.kept);
        const PixelImage before = stage.Draw();
        // The first frame has to draw everything. This second one shows that nothing is left over,
        // so whatever the next frame redraws is due to the change alone.
        stage.Draw();
        ASSERT_TRUE(stage.kept->GetLastDrawnArea().IsEmpty()) << c.name << ": a steady frame redraws nothing";

        c.change(stage);
        const PixelImage after = stage.Draw();
        // Without this a change too small to see would pass the comparison below with nothing
        // proved, as the old pixels would still be right.
        ASSERT_GT(DifferingBytes(before, after), 0) << c.name << ": the change does not show at all";
        EXPECT_FALSE(stage.kept->GetLastDrawnArea().IsEmpty()) << c.name << ": nothing was redrawn";
        // The picture from Draw is the whole backend's, so this compares the two backends after
        // the change. It catches an area that was redrawn but was too small, for example one that
        // left the old edge of a moved label behind.
        EXPECT_EQ(DifferingBytes(after, SdlTesting::Capture(*stage.kept)), 0)
            << c.name << ": the kept frame shows stale pixels";
    }
}

// A kept frame that redraws nothing, or only what lies away from a sprite, still draws that
// sprite: its texture stays until the sprite leaves the screen.
TEST(KeptFrameRedrawTest, ASpriteKeepsItsTextureThroughFramesThatDoNotRedrawIt) {
    Stage stage;
    ASSERT_TRUE(stage.whole && stage.kept);
    stage.Draw();
    // Taken as a base, since the first frame may make more than one texture; the checks below look
    // only at the difference.
    const int made = stage.kept->GetTextureMadeCount();
    ASSERT_GT(made, 0);
    stage.Draw();
    ASSERT_TRUE(stage.kept->GetLastDrawnArea().IsEmpty()) << "a steady frame redraws nothing";
    // The label lies far from the sprite, so this frame redraws an area that leaves the sprite
    // out. Its texture must not be dropped just because it was not drawn.
    stage.label->SetText("Level 13");
    stage.Draw();
    // The tint makes the sprite itself redraw, now from the texture that was held through the two
    // frames before. A new tint must not need a new texture either.
    stage.sprite->SetColor({1.0f, 0.5f, 0.5f});
    stage.Draw();
    EXPECT_EQ(stage.kept->GetTextureMadeCount(), made) << "the sprite's texture was made again";

    // One drawn frame without the sprite is enough to release its texture, so showing it again
    // makes exactly one more.
    stage.sprite->GetObject().SetActive(false);
    stage.Draw();
    stage.sprite->GetObject().SetActive(true);
    const PixelImage back = stage.Draw();
    EXPECT_EQ(stage.kept->GetTextureMadeCount(), made + 1) << "a sprite off the screen gives its texture back";
    EXPECT_EQ(DifferingBytes(back, SdlTesting::Capture(*stage.kept)), 0) << "the sprite came back as it was";
}

}  // namespace
}  // namespace Platform
