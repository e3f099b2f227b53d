#include "app/WindowedGame.h"

#include "app/GameRuntime.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/haptics/Haptics.h"
#include "platform/render/Camera.h"
#include "platform/sdl/SdlFontFiles.h"
#include "platform/sdl/SdlFramePacer.h"
#include "platform/sdl/SdlHaptics.h"
#include "platform/sdl/SdlRenderBackend.h"
#include "platform/sdl/SdlTextMeasurer.h"
#include "platform/sdl/SdlWindow.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/TextMeasurer.h"

#include <algorithm>
#include <cstdio>

namespace Velomire::App {

namespace {

constexpr float kFixedFrame = 1.0f / 60.0f;
// A frame that took longer than this (a debugger stop, a dragged window) counts as this long.
constexpr float kLongestFrame = 0.1f;

}  // namespace

WindowedGame::WindowedGame(GameRuntime& r) : runtime(r) {}

int WindowedGame::Run() {
    const Options& options = runtime.GetOptions();
    const bool capturing = !options.screenshotFile.empty();

    Platform::SdlWindow::Def def;
    def.hidden = capturing;
    std::string error;
    std::unique_ptr<Platform::SdlWindow> window = Platform::SdlWindow::Create(def, error);
    if (!window) {
        std::fprintf(stderr, "velomire: %s\n", error.c_str());
        return 1;
    }
    std::unique_ptr<Platform::SdlTextMeasurer> measurer = Platform::SdlTextMeasurer::Create({}, error);
    if (!measurer) {
        std::fprintf(stderr, "velomire: %s\n", error.c_str());
        return 1;
    }
    Platform::TextMeasurer::Set(measurer.get());
    Platform::SdlHaptics haptics;
    Platform::Haptics::Set(&haptics);

    Platform::Scene& scene = runtime.GetScene();
    window->AttachScene(&scene);
    window->SetPointerSink(scene.FindSystem<Platform::EventSystem>());
    Platform::SdlFramePacer pacer;
    int exitCode = 0;

    while (!Platform::Application::IsQuitRequested()) {
        window->PumpEvents();
        float dt = capturing ? kFixedFrame : std::min(pacer.NextFrame(Platform::Application::GetTargetFrameRate()), kLongestFrame);
        runtime.Frame(dt);
        Platform::SdlRenderBackend& backend = window->GetRenderBackend();
        backend.DrawFrame(scene, Platform::Camera::FindMain(scene));
        if (capturing && scene.GetTime().time >= options.screenshotAt) {
            if (!backend.SaveScreenshot(options.screenshotFile, error)) {
                std::fprintf(stderr, "velomire: %s\n", error.c_str());
                exitCode = 1;
            }
            break;
        }
        backend.Present();
    }
    window->SetPointerSink(nullptr);
    window->AttachScene(nullptr);
    Platform::Haptics::Set(nullptr);
    Platform::TextMeasurer::Set(nullptr);
    return exitCode;
}

}  // namespace Velomire::App
