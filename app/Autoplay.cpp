#include "app/Autoplay.h"

#include "app/FingerDrag.h"
#include "app/GameRuntime.h"

#include "screens/CanvasPlacement.h"
#include "screens/Garage.h"
#include "screens/Lose.h"
#include "screens/Splash.h"
#include "screens/Start.h"
#include "screens/Success.h"

#include "game/camera/MainCamera.h"
#include "game/economy/CoinsManager.h"
#include "game/flow/GameManager.h"
#include "game/levels/GenerationManager.h"
#include "game/levels/LevelRoadBlock.h"
#include "game/levels/LevelsManager.h"
#include "game/vehicles/Character.h"
#include "game/vehicles/CharacterWheelScaler.h"
#include "game/vehicles/FinishCoinCollectTile.h"
#include "game/vehicles/InputManager.h"
#include "game/vehicles/OpponentManager.h"
#include "game/vehicles/PlayerManager.h"
#include "game/vehicles/Touchpad.h"

#include "framework/events/Events.h"
#include "framework/ui/ButtonColor.h"

#include "platform/engine/Log.h"
#include "platform/physics/RigidBody2D.h"
#include "platform/render/Camera.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/PointerEventData.h"

#include <algorithm>
#include <cmath>

namespace Velomire::App {

namespace {

using Quarnix::Callback;
using Quarnix::Events;

// How long the bot looks at the start screen before its first press, in real seconds.
constexpr double kStartScreenSeconds = 0.5;
// How finely and how far the bot follows the road into the picture, in metres.
constexpr float kViewStepMetres = 1.0f;
constexpr float kFurthestReadMetres = 250.0f;
// Scale differences below this are not worth a drag.
constexpr float kScaleTolerance = 0.02f;

}  // namespace

std::string AttemptResult::ToJsonLine() const {
    auto number = [](const std::optional<double>& value) -> std::string {
        if (!value || !std::isfinite(*value)) return "null";
        char text[32];
        std::snprintf(text, sizeof text, "%.2f", *value);
        return text;
    };
    char buffer[256];
    std::snprintf(buffer, sizeof buffer,
                  "{\"level\":%d,\"result\":\"%s\",\"coins_on_level\":%d,\"coins_total\":%d,\"race_time\":%.2f,"
                  "\"tile\":%d,\"lead_m\":%s,\"cross_speed\":%s}",
                  level, won ? "win" : "lose", coinsOnLevel, coinsTotal, raceTime, tile, number(leadMeters).c_str(),
                  number(crossSpeed).c_str());
    return buffer;
}

Autoplay::Autoplay(GameRuntime& r, std::unique_ptr<BotStrategy> s) : runtime(r), strategy(std::move(s)) {
    Events::GameStarted += Callback<>::Bind<&Autoplay::OnGameStarted>(this);
    Events::GameSucceed += Callback<>::Bind<&Autoplay::OnGameSucceed>(this);
    Events::GameLosed += Callback<>::Bind<&Autoplay::OnGameLosed>(this);
    Events::PlayerReachedFinish += Callback<>::Bind<&Autoplay::OnPlayerReachedFinish>(this);
    Events::OpponentReachedFinish += Callback<>::Bind<&Autoplay::OnOpponentReachedFinish>(this);
}

Autoplay::~Autoplay() {
    Events::GameStarted -= Callback<>::Bind<&Autoplay::OnGameStarted>(this);
    Events::GameSucceed -= Callback<>::Bind<&Autoplay::OnGameSucceed>(this);
    Events::GameLosed -= Callback<>::Bind<&Autoplay::OnGameLosed>(this);
    Events::PlayerReachedFinish -= Callback<>::Bind<&Autoplay::OnPlayerReachedFinish>(this);
    Events::OpponentReachedFinish -= Callback<>::Bind<&Autoplay::OnOpponentReachedFinish>(this);
}

void Autoplay::OnGameStarted() {
    raceStart = runtime.GetScene().GetTime().time;
    blocks.clear();
    runtime.GetScene().FindComponents(blocks);
    resultIn = false;
    leadMeters.reset();
    crossSpeed.reset();
    trace.clear();
    traceClosed = false;
    inFlightScale = 0.0f;
    EnterPhase(Phase::Racing);
}

void Autoplay::NoteFirstCrossing() {
    if (leadMeters) return;
    Character* player = PlayerManager::GetPlayer();
    Character* opponent = OpponentManager::GetOpponent();
    if (player && opponent) leadMeters = player->GetPositionX() - opponent->GetPositionX();
}

void Autoplay::OnPlayerReachedFinish() {
    if (phase != Phase::Racing) return;
    NoteFirstCrossing();
    Character* player = PlayerManager::GetPlayer();
    if (auto* body = player ? player->GetComponent<Platform::RigidBody2D>() : nullptr)
        crossSpeed = body->GetLinearVelocity().Length();
}

void Autoplay::OnOpponentReachedFinish() {
    if (phase == Phase::Racing) NoteFirstCrossing();
}

void Autoplay::OnGameSucceed() {
    resultIn = true;
    resultWon = true;
}

void Autoplay::OnGameLosed() {
    resultIn = true;
    resultWon = false;
}

bool Autoplay::FindScreens() {
    Platform::Scene& scene = runtime.GetScene();
    events = scene.FindSystem<Platform::EventSystem>();
    splash = scene.FindComponent<UI::Splash>(true);
    start = scene.FindComponent<UI::Start>(true);
    success = scene.FindComponent<UI::Success>(true);
    lose = scene.FindComponent<UI::Lose>(true);
    touchpad = scene.FindComponent<Touchpad>(true);
    return events && splash && start && success && lose && touchpad;
}

bool Autoplay::Play(int attempts, std::FILE* report) {
    if (!Begin(report)) return false;
    Progress progress;
    while ((progress = Step(attempts)) == Progress::Playing) {
        if (afterFrame && !afterFrame()) break;
    }
    out = nullptr;
    return progress != Progress::Stuck && allFinished;
}

bool Autoplay::Begin(std::FILE* report) {
    out = report;
    allFinished = true;
    if (!FindScreens()) {
        Platform::Log::Error(
            "autoplay: the game scene has no interface to play through (event system, splash, start, "
            "result screens and touchpad)");
        return false;
    }
    // The splash curtain has asked for the first reset when the scene loaded.
    EnterPhase(Phase::WaitingToStart);
    return true;
}

Autoplay::Progress Autoplay::Step(int attempts) {
    const Platform::Time& time = runtime.GetScene().GetTime();
    if (!Frame()) return Progress::Stuck;
    if (runFrame) {
        runFrame();
    } else {
        runtime.Frame();
    }
    if (phase == Phase::Racing && !resultIn) SampleRace();
    if (phase == Phase::Racing && !resultIn && time.time - raceStart > kMaxRaceSeconds) {
        Platform::Log::Error("autoplay: level " + std::to_string(LevelsManager::GetLevel()) +
                             " did not finish within " + std::to_string(static_cast<int>(kMaxRaceSeconds)) +
                             " s of racing; counting it as lost");
        allFinished = false;
        Events::RequestGameLose.Call();
    }
    if (phase == Phase::Result && static_cast<int>(results.size()) >= attempts) {
        return allFinished ? Progress::Finished : Progress::Stuck;
    }
    return Progress::Playing;
}

void Autoplay::EnterPhase(Phase next) {
    phase = next;
    phaseStart = runtime.GetScene().GetTime().unscaledTime;
    readySince = -1.0;
}

bool Autoplay::StartScreenReady() const {
    // The curtain takes every press while it is up, so the bot waits until it has gone.
    return start->GetState() == UI::Start::State::Shown && splash->GetState() == UI::Splash::State::Hidden &&
           !GameManager::IsCountdownStarted();
}

Quarnix::UI::ButtonColor* Autoplay::ShownNextButton() const {
    if (success->GetObject().IsActiveInHierarchy()) return success->nextButton;
    if (lose->GetObject().IsActiveInHierarchy()) return lose->nextButton;
    return nullptr;
}

bool Autoplay::Frame() {
    const Platform::Time& time = runtime.GetScene().GetTime();
    const double now = time.unscaledTime;
    switch (phase) {
        case Phase::WaitingToStart:
            if (!StartScreenReady()) {
                readySince = -1.0;
                break;
            }
            if (readySince < 0.0) {
                readySince = now;
                if (shopping) Shop();
            }
            if (now - readySince >= kStartScreenSeconds) {
                Tap(TouchpadPoint());
                EnterPhase(Phase::Countdown);
            }
            break;
        case Phase::Countdown:
            // The countdown screen starts the race; OnGameStarted moves the bot on.
            break;
        case Phase::Racing:
            if (resultIn) {
                if (fingerDown) ReleaseTouchpad();
                AttemptResult r;
                r.level = LevelsManager::GetLevel();
                r.won = resultWon;
                r.coinsOnLevel = CoinsManager::GetCoinsCountOnLevel();
                r.coinsTotal = CoinsManager::GetCoinsCount();
                r.raceTime = time.time - raceStart;
                r.tile = RestingTileIndex();
                r.leadMeters = leadMeters;
                r.crossSpeed = crossSpeed;
                r.trace = std::move(trace);
                trace.clear();
                if (out) {
                    std::fprintf(out, "%s\n", r.ToJsonLine().c_str());
                    std::fflush(out);
                }
                if (traceOut) {
                    WriteTrace(r, traceOut, !traceHeaderWritten);
                    traceHeaderWritten = true;
                    std::fflush(traceOut);
                }
                results.push_back(std::move(r));
                EnterPhase(Phase::Result);
                break;
            }
            Steer();
            break;
        case Phase::Result:
            // The button takes presses only once its entrance is over.
            if (Quarnix::UI::ButtonColor* next = ShownNextButton(); next && next->IsInteractable()) {
                Tap(UI::CanvasPlacement::ScreenCentre(next->GetObject()));
                EnterPhase(Phase::WaitingToStart);
            }
            break;
    }
    if (phase != Phase::Racing && now - phaseStart > kMaxScreenWaitSeconds) {
        static constexpr const char* kWaitingFor[] = {"the start screen", "the countdown to start the race", "",
                                                      "the result screen's next button"};
        Platform::Log::Error("autoplay: level " + std::to_string(LevelsManager::GetLevel()) + ": waited " +
                             std::to_string(static_cast<int>(kMaxScreenWaitSeconds)) + " s for " +
                             kWaitingFor[static_cast<int>(phase)] + "; stopping");
        return false;
    }
    return true;
}

BotView Autoplay::CurrentView() const {
    BotView view;
    Character* player = PlayerManager::GetPlayer();
    if (!player) return view;
    auto* scaler = player->GetComponent<CharacterWheelScaler>();
    auto* body = player->GetComponent<Platform::RigidBody2D>();
    view.time = static_cast<float>(runtime.GetScene().GetTime().time - raceStart);
    view.playerX = player->GetPositionX();
    view.playerSpeed = body ? body->GetLinearVelocity().x : 0.0f;
    view.playerScale = scaler ? scaler->GetScale() : 1.0f;
    view.viewAheadX = ViewAheadX(view.playerX);
    view.favouredScaleAt = [this](float x) { return FavouredScaleAt(x); };
    return view;
}

void Autoplay::Steer() {
    Character* player = PlayerManager::GetPlayer();
    if (!player) return;
    auto* scaler = player->GetComponent<CharacterWheelScaler>();
    const BotView view = CurrentView();
    float desired = strategy->DesiredScale(view);
    if (desired < 0.0f) return;

    // The last frame's drag reaches the wheel only in this frame's physics steps: count it as
    // made, or the finger would overshoot by a frame's movement each time.
    const float difference = desired - (view.playerScale + inFlightScale);
    inFlightScale = 0.0f;
    if (std::fabs(difference) < kScaleTolerance) return;
    if (!scaler || !InputManager::GetTouchpad()) return;
    const float dy = FingerDrag::ScreenPixelsFor(runtime.GetScene(), difference);
    if (dy == 0.0f) return;
    if (!fingerDown) PressTouchpad();
    inFlightScale = std::clamp(difference, -FingerDrag::kMaxScalePerFrame, FingerDrag::kMaxScalePerFrame);
    DragTouchpad(dy);
}

float Autoplay::FavouredScaleAt(float worldX) const {
    for (const LevelRoadBlock* block : blocks) {
        if (!block->GetObject().IsActiveInHierarchy()) continue;
        const Platform::Transform& t = block->GetTransform();
        for (const LevelRoadBlock::SizeHint& hint : block->GetSizeHints()) {
            float from = t.TransformPoint({hint.from, 0.0f, 0.0f}).x;
            float to = t.TransformPoint({hint.to, 0.0f, 0.0f}).x;
            if (worldX < std::min(from, to) || worldX >= std::max(from, to)) continue;
            return OnScreen({worldX, RoadHeightAt(*block, worldX), 0.0f}) ? hint.scale : -1.0f;
        }
    }
    return -1.0f;
}

float Autoplay::RoadHeightAt(const LevelRoadBlock& block, float worldX) {
    // The road runs from the block's origin to its end marker; between them a straight line is
    // near enough to tell whether the road there is on screen.
    const Platform::Vector3 start = block.GetTransform().GetPosition();
    if (!block.endPosition) return start.y;
    const Platform::Vector3 end = block.endPosition->GetPosition();
    if (end.x == start.x) return start.y;
    const float along = std::clamp((worldX - start.x) / (end.x - start.x), 0.0f, 1.0f);
    return start.y + (end.y - start.y) * along;
}

bool Autoplay::OnScreen(Platform::Vector3 world) {
    const Platform::Camera* camera = MainCamera::Camera();
    if (!camera) return true;
    const Platform::Vector3 v = camera->WorldToViewportPoint(world);
    return v.z >= camera->GetNearClipPlane() && v.z <= camera->GetFarClipPlane() && v.x >= 0.0f && v.x <= 1.0f &&
           v.y >= 0.0f && v.y <= 1.0f;
}

float Autoplay::ViewAheadX(float wheelX) const {
    // Walk along the road from the wheel until it leaves the picture: whatever the framing (side
    // on, or looking down the track), that is as far as a player can read it.
    float seen = wheelX;
    for (float x = wheelX + kViewStepMetres; x <= wheelX + kFurthestReadMetres; x += kViewStepMetres) {
        const LevelRoadBlock* block = BlockAt(x);
        if (!block || !OnScreen({x, RoadHeightAt(*block, x), 0.0f})) break;
        seen = x;
    }
    return seen;
}

const LevelRoadBlock* Autoplay::BlockAt(float worldX) const {
    for (const LevelRoadBlock* block : blocks) {
        if (!block->GetObject().IsActiveInHierarchy() || !block->endPosition) continue;
        const float from = block->GetTransform().GetPosition().x;
        const float to = block->endPosition->GetPosition().x;
        if (worldX >= std::min(from, to) && worldX < std::max(from, to)) return block;
    }
    return nullptr;
}

void Autoplay::Shop() {
    auto* garage = runtime.GetScene().FindComponent<UI::Garage>(true);
    UI::LookShop* shop = garage ? garage->GetShop() : nullptr;
    if (!shop) return;
    while (const UI::Look* look = shop->CheapestNotOwned()) {
        int missing = 0;
        if (shop->Buy(look->id, missing) != UI::LookShop::Purchase::Bought) return;
    }
}

Platform::Vector2 Autoplay::TouchpadPoint() const { return UI::CanvasPlacement::ScreenCentre(touchpad->GetObject()); }

void Autoplay::Tap(Platform::Vector2 screenPoint) {
    Platform::PointerEventData e;
    e.position = screenPoint;
    e.pressPosition = screenPoint;
    events->OnPointerDown(e);
    events->OnPointerUp(e);
}

void Autoplay::PressTouchpad() {
    Platform::PointerEventData e;
    fingerAt = TouchpadPoint();
    e.position = fingerAt;
    e.pressPosition = e.position;
    events->OnPointerDown(e);
    fingerDown = true;
}

void Autoplay::ReleaseTouchpad() {
    Platform::PointerEventData e;
    e.position = fingerAt;
    events->OnPointerUp(e);
    fingerDown = false;
}

void Autoplay::DragTouchpad(float dy) {
    Platform::PointerEventData e;
    e.delta = {0.0f, dy};
    fingerAt = fingerAt + e.delta;
    e.position = fingerAt;
    events->OnPointerDrag(e);
}

void Autoplay::SampleRace() {
    if (traceClosed) return;
    Character* player = PlayerManager::GetPlayer();
    Character* opponent = OpponentManager::GetOpponent();
    if (!player || !opponent) return;
    // Past the end the opponent brakes on the tiles; that is no longer its race pace.
    if (opponent->GetPositionX() > GenerationManager::GetLevelLength()) {
        traceClosed = true;
        return;
    }
    RaceSample sample;
    sample.time = static_cast<float>(runtime.GetScene().GetTime().time - raceStart);
    sample.opponentMultiplier = opponent->GetSpeedMutliplier();
    sample.gapMeters = opponent->GetPositionX() - player->GetPositionX();
    sample.playerMeters = player->GetPositionX();
    trace.push_back(sample);
}

void Autoplay::WriteTrace(const AttemptResult& attempt, std::FILE* file, bool header) {
    if (header) std::fprintf(file, "level,time,multiplier,gap,player_x\n");
    for (const RaceSample& s : attempt.trace)
        std::fprintf(file, "%d,%.3f,%.4f,%.3f,%.3f\n", attempt.level, s.time, s.opponentMultiplier, s.gapMeters,
                     s.playerMeters);
}

int Autoplay::RestingTileIndex() const {
    Character* player = PlayerManager::GetPlayer();
    if (!player || !player->GetFinishCoinCollectTile()) return -1;
    // Tile k pays 600 + 50 k coins.
    return (player->GetFinishCoinCollectTile()->GetCoinsCount() - 600) / 50;
}

}  // namespace Velomire::App
