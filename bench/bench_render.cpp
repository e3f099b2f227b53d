#include "game/camera/SceneryPainter.h"
#include "game/levels/RoadSurfaceMesh.h"

#include "platform/engine/Mathf.h"
#include "platform/engine/Scene.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/PhysicsWorld2D.h"
#include "platform/render/Backdrop.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/sdl/SdlRenderBackend.h"
#include "platform/tire/TireWorldSpaceBehaviour2D.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include "bench/AllocationCounter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Platform;

// SDL's software renderer drawing into a 540 × 960 offscreen surface: the slowest renderer the
// game may meet, and one that needs no display (a window's present adds its video driver's copy).
std::unique_ptr<SdlRenderBackend> OpenBackend(benchmark::State& state) {
    std::string error;
    std::unique_ptr<SdlRenderBackend> backend = SdlRenderBackend::CreateOffscreen(540, 960, {}, error);
    if (!backend) state.SkipWithError(("the offscreen software renderer did not start: " + error).c_str());
    return backend;
}

std::shared_ptr<Mesh> Quad() {
    auto quad = std::make_shared<Mesh>("Quad");
    quad->SetVertices({{-0.5f, -0.5f, 0.0f}, {0.5f, -0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}, {-0.5f, 0.5f, 0.0f}});
    quad->SetTriangles({0, 2, 1, 0, 3, 2});
    return quad;
}

// A race moment in the race framing (looking along the track at an angle): the painted scenery
// (sky, clouds, mountains, hills with trees, as the first level paints it), eight road blocks with
// steps and ramps dressed as the game draws them (mown top, grass lip, strata), two wheels whose
// soft tires squash on the ground, a row of coins, a label standing on the road, and the HUD
// (progress bar, level label, coin counter, a button).
Camera& BuildRaceScene(Scene& scene) {
    RenderSettings& settings = scene.AddSystem<RenderSettings>();
    scene.AddSystem<PhysicsWorld2D>();
    settings.SetFogEnabled(true);
    settings.SetFogColor({0.75f, 0.85f, 0.95f});
    settings.SetFogDistances(10.0f, 120.0f);

    // The shipped race framing, behind the player's wheel at (6, 1).
    SceneObject& cameraObject = scene.CreateObject("Main Camera");
    cameraObject.GetTransform().SetPosition({6.0f - 5.98f, 1.0f + 5.45f, -6.85f});
    cameraObject.GetTransform().SetLocalEulerAngles({6.0f, 55.0f, 0.0f});
    Camera& camera = cameraObject.AddComponent<Camera>();
    camera.SetClipPlanes(0.3f, 400.0f);
    camera.SetFieldOfView(70.0f);

    auto gradient = std::make_shared<Material>("Gradient");
    gradient->SetColor(Material::PropertyToID("_ColorTop"), {0.35f, 0.55f, 0.95f});
    gradient->SetColor(Material::PropertyToID("_ColorBot"), {0.95f, 0.8f, 0.6f});
    SceneObject& sky = scene.CreateObject("Background", &cameraObject);
    const float d = camera.GetFarClipPlane() * 0.5f;
    const float h = 2.0f * d * std::tan(camera.GetFieldOfView() * 0.5f * Mathf::Deg2Rad);
    sky.GetTransform().SetLocalPosition({0.0f, 0.0f, d});
    sky.GetTransform().SetLocalScale({h * camera.GetAspect(), h, 1.0f});
    // Hidden behind the painted scenery, as in the game.
    sky.AddComponent<MeshRenderer>(Quad(), gradient).SetSortingOrder(-100);
    sky.GetComponent<MeshRenderer>()->SetVisible(false);
    SceneObject& scenery = scene.CreateObject("Scenery");
    scenery.AddComponent<Backdrop>().SetLayers(Velomire::SceneryPainter::Paint({{0.24f, 0.56f, 0.88f},
                                                                                {0.83f, 0.93f, 0.98f},
                                                                                {0.83f, 0.93f, 0.98f},
                                                                                {0.48f, 0.33f, 0.2f},
                                                                                {0.44f, 0.72f, 0.23f}}));

    auto road01 = std::make_shared<Material>("Road01", Color(0.55f, 0.3f, 0.75f));
    auto road02 = std::make_shared<Material>("Road02", Color(0.85f, 0.6f, 0.95f));
    for (int i = 0; i < 8; ++i) {
        MeshBuilder::ExtrusionDef def;
        def.name = "Block " + std::to_string(i + 1);
        def.closed = false;
        def.depth = 3.0f;
        def.floorY = -6.0f;
        const float step = (i % 3) * 0.8f;
        def.outline = {{0, 0}, {2, 0}, {2.5f, step}, {4, step}, {5, step * 0.5f + 0.4f}, {6, 0}, {8, 0}};
        auto mesh =
            std::make_shared<Mesh>(Velomire::RoadSurfaceMesh::Build(def.outline, def.floorY, def.depth, def.name));
        SceneObject& block = scene.CreateObject(def.name);
        block.GetTransform().SetPosition({static_cast<float>(i) * 8.0f - 8.0f, 0.0f, -0.8f});
        block.AddComponent<MeshRenderer>(mesh, road01).SetSharedMaterials({road01, road02});
    }

    auto tire = std::make_shared<Mesh>(MeshBuilder::Ring(1.0f, 0.75f, 0.5f, 24, "Wheel"));
    const Color wheelColors[2] = {{0.15f, 0.15f, 0.2f}, {0.9f, 0.3f, 0.2f}};
    for (int i = 0; i < 2; ++i) {
        SceneObject& wheel = scene.CreateObject(i == 0 ? "Player" : "Opponent");
        wheel.GetTransform().SetPosition({6.0f + 3.0f * static_cast<float>(i), 1.0f, static_cast<float>(i)});
        wheel.AddComponent<MeshRenderer>(tire, std::make_shared<Material>("Tire", wheelColors[i]));
        TireWorldSpaceBehaviour2D& soft = wheel.AddComponent<TireWorldSpaceBehaviour2D>();
        soft.radius = 0.8f;
        soft.minRadius = 0.8f;
        soft.rayLength = 0.25f;
    }
    SceneObject& ground = scene.CreateObject("Ground");
    BoxCollider2D::Def flat;
    flat.collider.offset = {8.0f, -0.9f};
    flat.size = {20.0f, 2.0f};
    ground.AddComponent<BoxCollider2D>(flat);
    SceneObject& sign = scene.CreateObject("RoadLabel");
    sign.GetTransform().SetPosition({3.0f, -0.6f, -0.01f});
    Text& signText = sign.AddComponent<Text>();
    signText.SetText("x2");
    signText.SetFontSize(60.0f);
    auto coin = std::make_shared<Mesh>(MeshBuilder::Cylinder(0.35f, 0.1f, 12, "Coin"));
    auto gold = std::make_shared<Material>("Coin", Color(1.0f, 0.8f, 0.1f));
    for (int i = 0; i < 6; ++i) {
        SceneObject& c = scene.CreateObject("Coin");
        c.GetTransform().SetPosition({12.0f + 1.2f * static_cast<float>(i), 1.2f, 0.0f});
        c.AddComponent<MeshRenderer>(coin, gold);
    }

    SceneObject& canvasObject = scene.CreateObject("Canvas");
    canvasObject.AddComponent<Canvas>();
    auto rect = [&](const char* name, Vector2 anchor, Vector2 position, Vector2 size,
                    SceneObject* parent) -> SceneObject& {
        SceneObject& o = scene.CreateObject(name, parent ? parent : &canvasObject);
        RectTransform& r = o.AddComponent<RectTransform>();
        r.anchorMin = r.anchorMax = anchor;
        r.SetAnchoredPosition(position);
        r.SetSizeDelta(size);
        return o;
    };
    SceneObject& bar = rect("Progress", {0.5f, 1.0f}, {0, -150}, {800, 40}, nullptr);
    Image& back = bar.AddComponent<Image>();
    back.SetShape(Image::Shape::RoundedRectangle);
    back.SetColor({0.0f, 0.0f, 0.0f, 0.35f});
    rect("Fill", {0.5f, 0.5f}, {-150, 0}, {500, 40}, &bar).AddComponent<Image>().SetColor({0.3f, 0.9f, 0.4f});
    rect("Player dot", {0.5f, 0.5f}, {100, 0}, {70, 70}, &bar).AddComponent<Image>().SetShape(Image::Shape::Circle);
    Text& level = rect("Level", {0.5f, 1.0f}, {0, -260}, {600, 120}, nullptr).AddComponent<Text>();
    level.SetText("LEVEL 7");
    level.SetFontSize(90.0f);
    level.SetBold(true);
    Text& coins = rect("Coins", {1.0f, 1.0f}, {-200, -80}, {350, 100}, nullptr).AddComponent<Text>();
    coins.SetText("1.5K");
    coins.SetFontSize(70.0f);
    coins.SetAlignment(TextAlignment::MiddleRight);
    SceneObject& button = rect("Next", {0.5f, 0.0f}, {0, 300}, {600, 180}, nullptr);
    Image& face = button.AddComponent<Image>();
    face.SetShape(Image::Shape::RoundedRectangle);
    face.SetColor({1.0f, 0.55f, 0.1f});
    rect("Label", {0.5f, 0.5f}, {0, 0}, {600, 180}, &button).AddComponent<Text>().SetText("NEXT");
    return camera;
}

// The floor every frame pays: clear and present, nothing drawn.
void BM_EmptyFrame540x960Software(benchmark::State& state) {
    std::unique_ptr<SdlRenderBackend> owned = OpenBackend(state);
    if (!owned) return;
    SdlRenderBackend& backend = *owned;
    Scene scene;
    backend.DrawFrame(scene, nullptr);
    backend.Present();

    Bench::AllocationScope scope;
    for (auto _ : state) {
        backend.DrawFrame(scene, nullptr);
        backend.Present();
    }
    scope.Report(state);
}
BENCHMARK(BM_EmptyFrame540x960Software)->Unit(benchmark::kMicrosecond);

void BM_RaceFrame540x960Software(benchmark::State& state) {
    std::unique_ptr<SdlRenderBackend> owned = OpenBackend(state);
    if (!owned) return;
    SdlRenderBackend& backend = *owned;
    Scene scene;
    Camera& camera = BuildRaceScene(scene);
    std::vector<TireWorldSpaceBehaviour2D*> tires;
    scene.FindComponents<TireWorldSpaceBehaviour2D>(tires);
    // The first frames rasterise the labels and size the buffers; steady play starts after.
    for (int i = 0; i < 3; ++i) {
        for (TireWorldSpaceBehaviour2D* t : tires) t->Probe();
        backend.DrawFrame(scene, &camera);
        backend.Present();
    }

    Bench::AllocationScope scope;
    for (auto _ : state) {
        // What each frame's update asks of the soft tires: a fresh fan for the frame drawn.
        for (TireWorldSpaceBehaviour2D* t : tires) t->Probe();
        backend.DrawFrame(scene, &camera);
        backend.Present();
    }
    scope.Report(state);
    const SdlRenderBackend::FrameStats& stats = backend.GetLastFrameStats();
    state.counters["world_triangles"] = stats.worldTriangles;
    state.counters["renderers"] = stats.renderers;
    state.counters["ui_images"] = stats.images;
    state.counters["ui_texts"] = stats.texts;
    state.counters["world_texts"] = stats.worldTexts;
}
BENCHMARK(BM_RaceFrame540x960Software)->Unit(benchmark::kMicrosecond);

}  // namespace
