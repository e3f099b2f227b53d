#include "app/Autoplay.h"
#include "app/BotStrategy.h"
#include "app/GameRuntime.h"

#include "game/flow/GameManager.h"

#include "platform/engine/Scene.h"
#include "platform/render/Camera.h"
#include "platform/sdl/SdlRenderBackend.h"
#include "platform/tire/TireWorldSpaceBehaviour2D.h"

#include "bench/AllocationCounter.h"
#include "bench/HeadlessGame.h"

#include <benchmark/benchmark.h>

#include <cstdio>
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

// The shipped game a few seconds into a race, as a player sees it in the race framing: the
// painted scenery of the first level, the dressed road (mown stripes, grass lip, strata), both
// wheels with their soft tires, frames and riders, the dust behind them, coins and the HUD. The
// game stands still while the frame is drawn again and again.
void BM_RaceFrame540x960Software(benchmark::State& state) {
    Bench::HeadlessGame game;
    if (!game.started) {
        state.SkipWithError("the game did not start");
        return;
    }
    Velomire::App::GameRuntime& runtime = *game.runtime;
    Scene& scene = runtime.GetScene();
    // The smart bot plays from the start screen, as a player would, and stops four seconds into
    // the race: both wheels at speed on the road, dust behind them.
    Velomire::App::Autoplay bot(runtime, Velomire::App::BotStrategy::Create("smart"));
    double startedAt = -1.0;
    bot.SetAfterFrame([&] {
        if (!Velomire::GameManager::IsGameStarted()) return true;
        if (startedAt < 0.0) startedAt = scene.GetTime().time;
        return scene.GetTime().time - startedAt < 4.0;
    });
    std::FILE* sink = std::tmpfile();
    bot.Play(1, sink);
    if (sink) std::fclose(sink);
    if (!Velomire::GameManager::IsGameStarted() || Velomire::GameManager::IsGameSucceed() ||
        Velomire::GameManager::IsGameLosed()) {
        state.SkipWithError("the bot did not reach the middle of a race");
        return;
    }
    SdlRenderBackend::Settings settings;
    settings.spriteFolder = (runtime.GetAssetsFolder() / "sprites").string();
    std::string error;
    std::unique_ptr<SdlRenderBackend> backend = SdlRenderBackend::CreateOffscreen(540, 960, settings, error);
    if (!backend) {
        state.SkipWithError(("the offscreen software renderer did not start: " + error).c_str());
        return;
    }
    const Camera* camera = Camera::FindMain(scene);
    if (!camera) {
        state.SkipWithError("the game has no main camera");
        return;
    }
    std::vector<TireWorldSpaceBehaviour2D*> tires;
    scene.FindComponents<TireWorldSpaceBehaviour2D>(tires);
    // The first frames paint the scenery, rasterise the labels and size the buffers; steady play
    // starts after.
    for (int i = 0; i < 3; ++i) {
        for (TireWorldSpaceBehaviour2D* t : tires) t->Probe();
        backend->DrawFrame(scene, camera);
        backend->Present();
    }

    Bench::AllocationScope scope;
    for (auto _ : state) {
        // What each frame's update asks of the soft tires: a fresh fan for the frame drawn.
        for (TireWorldSpaceBehaviour2D* t : tires) t->Probe();
        backend->DrawFrame(scene, camera);
        backend->Present();
    }
    scope.Report(state);
    const SdlRenderBackend::FrameStats& stats = backend->GetLastFrameStats();
    state.counters["world_triangles"] = stats.worldTriangles;
    state.counters["renderers"] = stats.renderers;
    state.counters["particles"] = stats.particles;
    state.counters["ui_images"] = stats.images;
    state.counters["ui_sprites"] = stats.sprites;
    state.counters["ui_texts"] = stats.texts;
    state.counters["world_texts"] = stats.worldTexts;
}
BENCHMARK(BM_RaceFrame540x960Software)->Unit(benchmark::kMicrosecond);

}  // namespace
