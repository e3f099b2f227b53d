#include "app/WindowedGame.h"

#include "app/Autoplay.h"
#include "app/BotStrategy.h"
#include "app/ContentLocation.h"
#include "app/DesktopControls.h"
#include "app/GameAudio.h"
#include "app/GameRuntime.h"

#include "platform/audio/Audio.h"
#include "platform/engine/Application.h"
#include "platform/engine/ComponentQuery.h"
#include "platform/engine/Log.h"
#include "platform/haptics/Haptics.h"
#include "platform/render/Camera.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlFontCheck.h"
#include "platform/sdl/SdlFontFiles.h"
#include "platform/sdl/SdlFramePacer.h"
#include "platform/sdl/SdlHaptics.h"
#include "platform/sdl/SdlRenderBackend.h"
#include "platform/sdl/SdlTextMeasurer.h"
#include "platform/sdl/SdlWindow.h"
#include "platform/storage/PlayerSettings.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/PointerEventData.h"
#include "platform/ui/TextMeasurer.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <utility>

namespace Velomire::App {

namespace {

constexpr float kFixedFrame = 1.0f / 60.0f;
// A frame that took longer than this (a debugger stop, a dragged window) counts as this long.
constexpr float kLongestFrame = 0.1f;

}  // namespace

void WindowedGame::PressDueTaps(Platform::Scene& scene, Platform::Vector2 screenSize, std::size_t& next) const {
    const std::vector<Options::Tap>& taps = runtime.GetOptions().taps;
    auto* events = scene.FindSystem<Platform::EventSystem>();
    while (events && next < taps.size() && scene.GetTime().time >= taps[next].at) {
        // The event system takes screen pixels from the bottom-left corner.
        Platform::PointerEventData e;
        e.position = {taps[next].x * screenSize.x, (1.0f - taps[next].y) * screenSize.y};
        e.pressPosition = e.position;
        events->OnPointerDown(e);
        events->OnPointerUp(e);
        ++next;
    }
}

WindowedGame::Def WindowedGame::PlayersWindow(const Options& options) {
    Def def;
    def.keepPlacement = true;
    using Platform::PlayerSettings;
    const int keptWidth = PlayerSettings::GetInt(kWidthKey, 0);
    const int keptHeight = PlayerSettings::GetInt(kHeightKey, 0);
    const int keptFullscreen = PlayerSettings::GetInt(kFullscreenKey, 0);
    if (options.windowWidth > 0) {
        def.width = options.windowWidth;
        def.height = options.windowHeight;
    } else if (options.screenshotFile.empty()) {
        // A capture is drawn at the size asked or the default, never at what a player left.
        if (IsWindowSizeAllowed(keptWidth, keptHeight)) {
            def.width = keptWidth;
            def.height = keptHeight;
        }
        def.fullscreen = keptFullscreen == 1;
    }
    if (options.fullscreen) def.fullscreen = true;
    return def;
}

WindowedGame::WindowedGame(GameRuntime& r) : WindowedGame(r, PlayersWindow(r.GetOptions())) {}

WindowedGame::WindowedGame(GameRuntime& r, Def d) : runtime(r), def(std::move(d)) {}

int WindowedGame::Run() {
    const Options& options = runtime.GetOptions();
    const bool capturing = !options.screenshotFile.empty();
    const bool fixedClock = capturing || def.fixedClock;

    Platform::SdlWindow::Def windowDef;
    windowDef.hidden = capturing || def.hidden;
    windowDef.videoDriver = def.videoDriver;
    windowDef.width = def.width;
    windowDef.height = def.height;
    windowDef.x = def.x.value_or(Platform::SdlWindow::kCentred);
    windowDef.y = def.y.value_or(Platform::SdlWindow::kCentred);
    windowDef.softwareRenderer = def.softwareRenderer;
    windowDef.fullscreen = def.fullscreen && !windowDef.hidden;
    // The icons travel with the rest of the content, so --assets moves them too.
    const Platform::SearchPath::Result sprites = FindSprites(runtime.GetAssetsFolder());
    const FontLocation fonts = FindFonts(runtime.GetAssetsFolder(), Platform::ProgramFile(), &Platform::CheckFontFile);
    for (const std::string* problem : {&sprites.error, &fonts.error}) {
        if (problem->empty()) continue;
        std::fprintf(stderr, "velomire: %s\n", Platform::PrintableLine(*problem).c_str());
        return 1;
    }
    for (const std::string& fallback : fonts.fallbacks) Platform::Log::Warning(fallback);
    windowDef.render.spriteFolder = sprites.found.string();
    windowDef.render.fonts.regular = fonts.regular.string();
    windowDef.render.fonts.bold = fonts.bold.string();
    // Only a window someone will look at needs a display; captures draw offscreen happily.
    windowDef.requireDisplay = !windowDef.hidden;
    // On the fixed clock nothing is shown in step with a display, so nothing waits for one.
    windowDef.vsync = !fixedClock;
    std::string error;
    std::unique_ptr<Platform::SdlWindow> window = Platform::SdlWindow::Create(windowDef, error);
    if (!window) {
        std::fprintf(stderr, "velomire: %s\n", Platform::PrintableLine(error).c_str());
        return 1;
    }
    std::unique_ptr<Platform::SdlTextMeasurer> measurer =
        Platform::SdlTextMeasurer::Create(windowDef.render.fonts, error);
    if (!measurer) {
        std::fprintf(stderr, "velomire: %s\n", Platform::PrintableLine(error).c_str());
        return 1;
    }
    Platform::TextMeasurer::Set(measurer.get());
    // Until the first frame is on screen pulses go to the do-nothing service.
    std::unique_ptr<Platform::SdlHaptics> haptics;
    // Sound starts with the first frame on screen too: a capture or a one-frame start-up timing
    // never opens the audio device.
    std::unique_ptr<Platform::SdlAudio> audio;

    Platform::Scene& scene = runtime.GetScene();
    window->AttachScene(&scene);
    window->SetPointerSink(scene.FindSystem<Platform::EventSystem>());
    DesktopControls controls(scene);
    // While a bot plays, the player's keys only leave or toggle fullscreen.
    if (options.autoplay.empty()) window->SetControlSink(&controls);
    Platform::SdlFramePacer pacer;
    Platform::ComponentQuery<Platform::Camera> cameras;
    int exitCode = 0;
    bool shotTaken = false;
    long long presented = 0;

    // Draws the frame just run and, unless the run ends here, presents it.
    auto showFrame = [&]() -> bool {
        Platform::SdlRenderBackend& backend = window->GetRenderBackend();
        backend.DrawFrame(scene, Platform::Camera::FirstActive(cameras.Find(scene)));
        if (capturing && scene.GetTime().time >= options.screenshotAt) {
            shotTaken = true;
            if (!backend.SaveScreenshot(options.screenshotFile, error)) {
                std::fprintf(stderr, "velomire: %s\n", Platform::PrintableLine(error).c_str());
                exitCode = 1;
            }
            return false;
        }
        if (afterFrame && !afterFrame()) return false;
        backend.Present();
        ++presented;
        if (options.quitAfterFrames > 0 && presented >= options.quitAfterFrames) return false;
        if (!haptics) {
            haptics = std::make_unique<Platform::SdlHaptics>();
            Platform::Haptics::Set(haptics.get());
        }
        if (!audio) {
            audio = OpenGameAudio();
            Platform::Audio::Set(audio.get());
            window->StartControllers();
        }
        return !Platform::Application::IsQuitRequested();
    };

    if (!options.autoplay.empty()) {
        const int errorsAtStart = Platform::Log::ErrorCount();
        Autoplay bot(runtime, BotStrategy::Create(options.autoplay, options.seed.value_or(0)));
        bot.SetShopping(options.shop);
        // The bot runs each frame itself; the window takes its events before it and draws it after,
        // on real time so a person can watch the bot play (on the fixed clock while capturing).
        bot.SetRunFrame([&]() {
            window->PumpEvents();
            if (fixedClock) {
                runtime.Frame(kFixedFrame);
            } else {
                runtime.Frame(std::min(pacer.NextFrame(Platform::Application::GetTargetFrameRate()), kLongestFrame));
            }
        });
        bot.SetAfterFrame(showFrame);
        const bool finished = bot.Play(options.levels, stdout);
        // After its last attempt the bot lets go: the result screen stays up, untouched, as a
        // player would leave it, so a later moment pictures it once it has settled.
        while (finished && capturing && !shotTaken && exitCode == 0) {
            window->PumpEvents();
            runtime.Frame(kFixedFrame);
            if (!showFrame()) break;
        }
        if (capturing && !shotTaken && exitCode == 0) {
            std::fprintf(stderr, "velomire: --at %.2f: the bot stopped at game time %.2f s; no screenshot saved\n",
                         options.screenshotAt, scene.GetTime().time);
            exitCode = 1;
        }
        if (!finished || Platform::Log::ErrorCount() != errorsAtStart) exitCode = 1;
    } else {
        std::size_t nextTap = 0;
        while (!Platform::Application::IsQuitRequested()) {
            window->PumpEvents();
            const float dt =
                fixedClock ? (capturing ? kFixedFrame : def.fixedFrame)
                           : std::min(pacer.NextFrame(Platform::Application::GetTargetFrameRate()), kLongestFrame);
            // Held keys and sticks change the wheel by their rate over the frame's real length.
            controls.ChangeScale(window->TakeScaleChange(dt));
            runtime.Frame(dt);
            PressDueTaps(scene, window->GetScreenSize(), nextTap);
            if (!showFrame()) break;
        }
    }
    // Only a window a person played in is kept; a capture's hidden one or a bot's says nothing of theirs.
    if (def.keepPlacement && !capturing && options.autoplay.empty()) {
        Platform::PlayerSettings::SetInt(kWidthKey, window->GetWindowedWidth());
        Platform::PlayerSettings::SetInt(kHeightKey, window->GetWindowedHeight());
        Platform::PlayerSettings::SetInt(kFullscreenKey, window->IsFullscreen() ? 1 : 0);
    }
    window->SetControlSink(nullptr);
    window->SetPointerSink(nullptr);
    window->AttachScene(nullptr);
    Platform::Haptics::Set(nullptr);
    Platform::Audio::Set(nullptr);
    Platform::TextMeasurer::Set(nullptr);
    return exitCode;
}

}  // namespace Velomire::App
