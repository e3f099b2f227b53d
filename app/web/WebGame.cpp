#include "app/web/WebGame.h"

#include "app/BotStrategy.h"
#include "app/ContentLocation.h"
#include "app/GameAudio.h"

#include "screens/Garage.h"
#include "screens/Splash.h"
#include "screens/Start.h"

#include "game/economy/CoinsManager.h"
#include "game/flow/GameManager.h"
#include "game/levels/LevelsManager.h"
#include "game/vehicles/Character.h"
#include "game/vehicles/CharacterWheelScaler.h"
#include "game/vehicles/PlayerManager.h"

#include "platform/audio/Audio.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/haptics/Haptics.h"
#include "platform/render/Camera.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlTextMeasurer.h"
#include "platform/sdl/SdlWindow.h"
#include "platform/storage/PlayerSettings.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextMeasurer.h"
#include "platform/web/WebHaptics.h"
#include "platform/web/WebStorage.h"

#include <emscripten/emscripten.h>

#include <algorithm>

namespace Velomire::App {

namespace {

// A frame that took longer than this (a tab in the background, a debugger stop) counts as this long.
constexpr double kLongestFrameSeconds = 0.1;
// In fast mode the bot plays for this long per animation frame, so the page still answers.
constexpr double kFastBudgetMilliseconds = 40.0;
// A result's write-back that has not ended by then (a browser whose storage hangs) is no longer
// waited for: the game goes on from memory and the write-back ends when it ends.
constexpr double kLongestHoldMilliseconds = 3000.0;
constexpr double kFrameMilliseconds = 1000.0 / 60.0;

WebGame* running = nullptr;

// clang-format off
EM_JS(void, velomire_bot_done, (), {
    if (Module.onVelomireBotDone) Module.onVelomireBotDone();
});
// clang-format on

}  // namespace

WebGame::WebGame(Options o) : options(std::move(o)), runtime(std::make_unique<GameRuntime>(options)) {}

WebGame::~WebGame() {
    End();
    if (running == this) running = nullptr;
    Platform::Haptics::Set(nullptr);
    Platform::TextMeasurer::Set(nullptr);
}

void WebGame::End() {
    if (!runtime) return;
    if (running == this) emscripten_cancel_main_loop();
    bot.reset();
    controls.reset();
    Platform::Audio::Set(nullptr);
    audio.reset();
    if (window) {
        window->SetControlSink(nullptr);
        window->SetPointerSink(nullptr);
        window->AttachScene(nullptr);
    }
    runtime.reset();
    Platform::WebStorage::SyncNow();
}

WebGame* WebGame::Running() { return running; }

void WebGame::Pause() {
    if (!runtime || paused) return;
    paused = true;
    emscripten_pause_main_loop();
}

void WebGame::Resume() {
    if (!runtime || !paused) return;
    paused = false;
    lastFrameAt = emscripten_get_now() - kFrameMilliseconds;
    emscripten_resume_main_loop();
}

void WebGame::ApplyKeptLevel() {
    using Platform::PlayerSettings;
    if (!PlayerSettings::HasKey(kKeptLevelKey)) return;
    const std::int32_t kept = PlayerSettings::GetInt(kKeptLevelKey, 0);
    if (PlayerSettings::GetInt(LevelsManager::LevelKey, 0) < kept)
        PlayerSettings::SetInt(LevelsManager::LevelKey, kept);
    PlayerSettings::DeleteKey(kKeptLevelKey);
}

void WebGame::KeepNewResult(double now) {
    const bool result = GameManager::IsGameSucceed() || GameManager::IsGameLosed();
    const bool fresh = result && !resultKept;
    resultKept = result;
    if (!fresh) return;
    if (GameManager::IsGameSucceed()) {
        // What the level advance will make of the count (LevelsManager), kept until it comes.
        using Platform::PlayerSettings;
        const std::int32_t won = PlayerSettings::GetInt(LevelsManager::LevelKey, 0);
        PlayerSettings::SetInt(kKeptLevelKey, won < 0 ? 1 : Platform::SaturatedSum(won, 1));
    }
    // The tile's coins are in the database already; this takes them and the level to the browser.
    Platform::WebStorage::SyncNow();
    holdingSince = now;
}

bool WebGame::HoldingForSave(double now) {
    if (holdingSince < 0.0) return false;
    if (Platform::WebStorage::IsSyncNowRunning() && now - holdingSince < kLongestHoldMilliseconds) return true;
    holdingSince = -1.0;
    // The wait does not count as game time.
    lastFrameAt = now - kFrameMilliseconds;
    return false;
}

bool WebGame::Start(std::string& error) {
    // Before the scene is built: the start screen and the first track read the level then.
    runtime->SetSettingsReadyHook(&WebGame::ApplyKeptLevel);
    if (!runtime->Start(error)) return false;
    // The page's files hold the content and the fonts in one folder (see web/CMakeLists.txt).
    const Platform::SearchPath::Result sprites = FindSprites(runtime->GetAssetsFolder());
    const FontLocation fonts = FindFonts(runtime->GetAssetsFolder(), runtime->GetAssetsFolder());
    for (const std::string* problem : {&sprites.error, &fonts.error}) {
        if (problem->empty()) continue;
        error = "velomire: " + *problem;
        return false;
    }
    Platform::SdlWindow::Def windowDef;
    windowDef.render.spriteFolder = sprites.found.string();
    windowDef.render.fonts.regular = fonts.regular.string();
    windowDef.render.fonts.bold = fonts.bold.string();
    window = Platform::SdlWindow::Create(windowDef, error);
    if (!window) {
        error = "velomire: " + error;
        return false;
    }
    measurer = Platform::SdlTextMeasurer::Create(windowDef.render.fonts, error);
    if (!measurer) {
        error = "velomire: " + error;
        return false;
    }
    Platform::TextMeasurer::Set(measurer.get());
    if (Platform::WebHaptics::Available()) {
        haptics = std::make_unique<Platform::WebHaptics>();
        Platform::Haptics::Set(haptics.get());
    }
    Platform::Scene& scene = runtime->GetScene();
    window->AttachScene(&scene);
    window->SetPointerSink(scene.FindSystem<Platform::EventSystem>());
    if (options.autoplay.empty()) {
        controls = std::make_unique<DesktopControls>(scene, false);
        window->SetControlSink(controls.get());
    } else {
        bot = std::make_unique<Autoplay>(*runtime, BotStrategy::Create(options.autoplay, options.seed.value_or(0)));
        bot->SetShopping(options.shop);
        if (!bot->Begin(stdout)) {
            error = "velomire: the bot cannot play this scene";
            return false;
        }
    }
    running = this;
    lastFrameAt = emscripten_get_now();
    return true;
}

int WebGame::GetBotState() const {
    if (options.autoplay.empty()) return 0;
    switch (botProgress) {
        case Autoplay::Progress::Playing:
            return 1;
        case Autoplay::Progress::Finished:
            return 2;
        case Autoplay::Progress::Stuck:
            return 3;
    }
    return 0;
}

void WebGame::AnimationFrame() {
    if (!runtime) return;
    const double start = emscripten_get_now();
    if (HoldingForSave(start)) return;
    window->PumpEvents();
    if (bot && botProgress == Autoplay::Progress::Playing) {
        BotFrames(start);
    } else {
        PlayFrame(start);
    }
    if (!runtime || holdingSince >= 0.0) return;
    Draw();
    if (!audio) {
        audio = OpenGameAudio();
        Platform::Audio::Set(audio.get());
        if (controls) window->StartControllers();
    }
    lastFrameMilliseconds = emscripten_get_now() - start;
    lastFrameAt = start;
}

void WebGame::PlayFrame(double now) {
    const double seconds = std::min((now - lastFrameAt) / 1000.0, kLongestFrameSeconds);
    const float dt = static_cast<float>(std::max(seconds, 0.0));
    // The keys' and sticks' scale change over this frame goes in before the frame runs, as on
    // the desktop.
    if (controls) controls->ChangeScale(window->TakeScaleChange(dt));
    runtime->Frame(dt);
    KeepNewResult(now);
}

void WebGame::BotFrames(double start) {
    // Like the desktop's bot: one fixed 1/60 s frame per shown frame, or as many as fit with --headless.
    do {
        botProgress = bot->Step(options.levels);
        KeepNewResult(emscripten_get_now());
    } while (options.headless && botProgress == Autoplay::Progress::Playing && holdingSince < 0.0 &&
             emscripten_get_now() - start < kFastBudgetMilliseconds);
    if (botProgress == Autoplay::Progress::Playing) return;
    if (botProgress == Autoplay::Progress::Stuck) {
        std::fprintf(stderr, "velomire: the bot could not finish its %d level attempt(s)\n", options.levels);
    }
    // The picture of the result stays on the canvas.
    Draw();
    End();
    velomire_bot_done();
}

void WebGame::Draw() {
    Platform::Scene& scene = runtime->GetScene();
    Platform::SdlRenderBackend& backend = window->GetRenderBackend();
    backend.DrawFrame(scene, Platform::Camera::FirstActive(cameras.Find(scene)));
    backend.Present();
    ++framesDrawn;
}

}  // namespace Velomire::App

// The page's hooks: the browser tests and the figures script read the game through these.
extern "C" {

/// 1 once the game has started and runs in the page's animation frames.
EMSCRIPTEN_KEEPALIVE int velomire_running() { return Velomire::App::WebGame::Running() ? 1 : 0; }

EMSCRIPTEN_KEEPALIVE double velomire_frames_drawn() {
    Velomire::App::WebGame* game = Velomire::App::WebGame::Running();
    return game ? static_cast<double>(game->GetFramesDrawn()) : 0.0;
}

EMSCRIPTEN_KEEPALIVE double velomire_last_frame_ms() {
    Velomire::App::WebGame* game = Velomire::App::WebGame::Running();
    return game ? game->GetLastFrameMilliseconds() : 0.0;
}

EMSCRIPTEN_KEEPALIVE int velomire_bot_state() {
    Velomire::App::WebGame* game = Velomire::App::WebGame::Running();
    return game ? game->GetBotState() : 0;
}

/// 1 while the start screen shows with the splash lifted: the game waits for the first touch.
EMSCRIPTEN_KEEPALIVE int velomire_start_screen_shown() {
    Velomire::App::WebGame* game = Velomire::App::WebGame::Running();
    if (!game || !game->GetRuntime()) return 0;
    Platform::Scene& scene = game->GetRuntime()->GetScene();
    auto* start = scene.FindComponent<Velomire::UI::Start>(true);
    auto* splash = scene.FindComponent<Velomire::UI::Splash>(true);
    if (!start || !splash) return 0;
    return start->GetState() == Velomire::UI::Start::State::Shown &&
           splash->GetState() == Velomire::UI::Splash::State::Hidden;
}

/// Where the level stands: 0 waiting for the first touch, 1 counting down, 2 racing, 3 won, 4 lost.
EMSCRIPTEN_KEEPALIVE int velomire_flow_state() {
    using Velomire::GameManager;
    Velomire::App::WebGame* game = Velomire::App::WebGame::Running();
    if (!game || !game->GetRuntime()) return 0;
    if (GameManager::IsGameSucceed()) return 3;
    if (GameManager::IsGameLosed()) return 4;
    if (GameManager::IsGameStarted()) return 2;
    return GameManager::IsCountdownStarted() ? 1 : 0;
}

/// The player's wheel scale, e.g. 1.0; 0 without a player.
EMSCRIPTEN_KEEPALIVE double velomire_wheel_scale() {
    Velomire::Character* player = Velomire::PlayerManager::GetPlayer();
    Velomire::App::WebGame* game = Velomire::App::WebGame::Running();
    if (!game || !game->GetRuntime() || !player) return 0.0;
    auto* scaler = player->GetComponent<Velomire::CharacterWheelScaler>();
    return scaler ? scaler->GetScale() : 0.0;
}

/// The start screen's caption as drawn, e.g. "LEVEL 2".
EMSCRIPTEN_KEEPALIVE const char* velomire_level_caption() {
    Velomire::App::WebGame* game = Velomire::App::WebGame::Running();
    if (!game || !game->GetRuntime()) return "";
    auto* start = game->GetRuntime()->GetScene().FindComponent<Velomire::UI::Start>(true);
    return start && start->levelText ? start->levelText->GetText().c_str() : "";
}

/// The garage: -1 without one, else 1 while it is open and 0 while closed, plus 10 for each look
/// owned and 1000 for each worn (so 1021: open, two owned of which one worn).
EMSCRIPTEN_KEEPALIVE int velomire_garage_state() {
    Velomire::App::WebGame* game = Velomire::App::WebGame::Running();
    auto* garage =
        game && game->GetRuntime() ? game->GetRuntime()->GetScene().FindComponent<Velomire::UI::Garage>(true) : nullptr;
    if (!garage || !garage->GetShop()) return -1;
    int state = garage->IsOpen() ? 1 : 0;
    for (const Velomire::UI::Look& look : garage->GetShop()->GetCatalogue().looks) {
        const auto ownership = garage->GetShop()->GetOwnership(look);
        if (ownership != Velomire::UI::LookShop::Ownership::NotOwned) state += 10;
        if (ownership == Velomire::UI::LookShop::Ownership::Equipped) state += 1000;
    }
    return state;
}

/// The page is going away: the game ends as a closed program does, so its last writes are kept.
EMSCRIPTEN_KEEPALIVE void velomire_page_closing() {
    if (Velomire::App::WebGame* game = Velomire::App::WebGame::Running()) game->End();
}

/// The page goes into the back/forward cache, and comes back from it.
EMSCRIPTEN_KEEPALIVE void velomire_pause() {
    if (Velomire::App::WebGame* game = Velomire::App::WebGame::Running()) game->Pause();
}

EMSCRIPTEN_KEEPALIVE void velomire_resume() {
    if (Velomire::App::WebGame* game = Velomire::App::WebGame::Running()) game->Resume();
}

/// The player's coins as stored.
EMSCRIPTEN_KEEPALIVE int velomire_coins() {
    Velomire::App::WebGame* game = Velomire::App::WebGame::Running();
    if (!game || !game->GetRuntime()) return 0;
    return Platform::PlayerSettings::GetInt(Velomire::CoinsManager::CoinsKey, 0);
}
}
