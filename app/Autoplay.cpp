#include "app/Autoplay.h"

#include "app/GameRuntime.h"
#include "framework/events/Events.h"
#include "game/economy/CoinsManager.h"
#include "game/levels/LevelRoadBlock.h"
#include "game/levels/LevelsManager.h"
#include "game/vehicles/Character.h"
#include "game/vehicles/CharacterWheelScaler.h"
#include "game/vehicles/FinishCoinCollectTile.h"
#include "game/vehicles/InputManager.h"
#include "game/vehicles/PlayerManager.h"
#include "game/vehicles/Touchpad.h"
#include "platform/engine/Log.h"
#include "platform/physics/RigidBody2D.h"
#include "platform/ui/PointerEventData.h"

#include <algorithm>
#include <cmath>

namespace Velomire::App {

namespace {

using Quarnix::Callback;
using Quarnix::Events;

// How long the bot looks at the start screen before its first press, and how long the countdown
// runs before the race starts; the countdown screen takes over this timing once it exists.
constexpr double kStartScreenSeconds = 0.5;
constexpr double kCountdownSeconds = 3.0;
// How long the bot looks at the result before pressing "next".
constexpr double kResultSeconds = 1.0;
// The fastest a finger moves across the glass in one frame, in screen pixels.
constexpr float kMaxDragPerFrame = 40.0f;
// Scale differences below this are not worth a drag.
constexpr float kScaleTolerance = 0.02f;

}  // namespace

std::string AttemptResult::ToJsonLine() const {
    char buffer[256];
    std::snprintf(buffer, sizeof buffer,
                  "{\"level\":%d,\"result\":\"%s\",\"coins_on_level\":%d,\"coins_total\":%d,\"race_time\":%.2f,"
                  "\"tile\":%d}",
                  level, won ? "win" : "lose", coinsOnLevel, coinsTotal, raceTime, tile);
    return buffer;
}

Autoplay::Autoplay(GameRuntime& r, std::unique_ptr<BotStrategy> s) : runtime(r), strategy(std::move(s)) {
    Events::RequestSplash += Callback<>::Bind<&Autoplay::OnRequestSplash>(this);
    Events::GameStarted += Callback<>::Bind<&Autoplay::OnGameStarted>(this);
    Events::GameSucceed += Callback<>::Bind<&Autoplay::OnGameSucceed>(this);
    Events::GameLosed += Callback<>::Bind<&Autoplay::OnGameLosed>(this);
}

Autoplay::~Autoplay() {
    Events::RequestSplash -= Callback<>::Bind<&Autoplay::OnRequestSplash>(this);
    Events::GameStarted -= Callback<>::Bind<&Autoplay::OnGameStarted>(this);
    Events::GameSucceed -= Callback<>::Bind<&Autoplay::OnGameSucceed>(this);
    Events::GameLosed -= Callback<>::Bind<&Autoplay::OnGameLosed>(this);
}

void Autoplay::OnRequestSplash() {
    // The splash curtain would fade in and then ask for the reset; the bot asks at once.
    resetRequested = true;
}

void Autoplay::OnGameStarted() {
    raceStart = runtime.GetScene().GetTime().time;
    blocks.clear();
    runtime.GetScene().FindComponents(blocks);
}

void Autoplay::OnGameSucceed() {
    resultIn = true;
    resultWon = true;
}

void Autoplay::OnGameLosed() {
    resultIn = true;
    resultWon = false;
}

bool Autoplay::Play(int attempts, std::FILE* out) {
    bool allFinished = true;
    Platform::Scene& scene = runtime.GetScene();
    const Platform::Time& time = scene.GetTime();
    // The splash curtain asks for the first reset once the scene has loaded.
    Events::RequestResetBySplash.Call();
    phase = Phase::WaitingToStart;
    phaseStart = time.time;

    while (true) {
        Frame();
        runtime.Frame();
        if (phase == Phase::Racing && !resultIn && time.time - raceStart > kMaxRaceSeconds) {
            Platform::Log::Error("autoplay: level " + std::to_string(LevelsManager::GetLevel()) +
                                 " did not finish within " + std::to_string(static_cast<int>(kMaxRaceSeconds)) +
                                 " s of racing; counting it as lost");
            allFinished = false;
            Events::RequestGameLose.Call();
        }
        if (phase != Phase::Result) continue;
        if (static_cast<int>(results.size()) >= attempts) break;
        if (time.time - phaseStart < kResultSeconds) continue;
        // The result screen's next button; the game flow answers with RequestSplash.
        Events::ResetAvailable.Call();
        Events::RequestReset.Call();
        if (resetRequested) {
            resetRequested = false;
            Events::RequestResetBySplash.Call();
        }
        phase = Phase::WaitingToStart;
        phaseStart = time.time;
    }
    for (const AttemptResult& r : results) std::fprintf(out, "%s\n", r.ToJsonLine().c_str());
    std::fflush(out);
    return allFinished;
}

void Autoplay::Frame() {
    const double now = runtime.GetScene().GetTime().time;
    switch (phase) {
        case Phase::WaitingToStart:
            if (now - phaseStart >= kStartScreenSeconds) {
                PressTouchpad();
                ReleaseTouchpad();
                phase = Phase::Countdown;
                phaseStart = now;
            }
            break;
        case Phase::Countdown:
            if (now - phaseStart >= kCountdownSeconds) {
                Events::RequestGameStart.Call();
                phase = Phase::Racing;
                phaseStart = now;
                resultIn = false;
            }
            break;
        case Phase::Racing:
            if (resultIn) {
                if (fingerDown) ReleaseTouchpad();
                AttemptResult r;
                r.level = LevelsManager::GetLevel();
                r.won = resultWon;
                r.coinsOnLevel = CoinsManager::GetCoinsCountOnLevel();
                r.coinsTotal = CoinsManager::GetCoinsCount();
                r.raceTime = now - raceStart;
                r.tile = RestingTileIndex();
                results.push_back(r);
                phase = Phase::Result;
                phaseStart = now;
                break;
            }
            Steer();
            break;
        case Phase::Result:
            break;
    }
}

void Autoplay::Steer() {
    Character* player = PlayerManager::GetPlayer();
    if (!player) return;
    auto* scaler = player->GetComponent<CharacterWheelScaler>();
    auto* body = player->GetComponent<Platform::RigidBody2D>();
    BotView view;
    view.playerX = player->GetPositionX();
    view.playerSpeed = body ? body->GetLinearVelocity().x : 0.0f;
    view.playerScale = scaler ? scaler->GetScale() : 1.0f;
    view.favouredScaleAt = [this](float x) { return FavouredScaleAt(x); };
    float desired = strategy->DesiredScale(view);
    if (desired < 0.0f) return;

    float difference = desired - view.playerScale;
    if (std::fabs(difference) < kScaleTolerance) return;
    if (!input) input = runtime.GetScene().FindComponent<InputManager>();
    if (!input || !scaler || !InputManager::GetTouchpad()) return;
    if (!fingerDown) PressTouchpad();
    float pixelsPerScale = 1.0f;
    const float gain = scaler->scaleLerp * input->verticalSensitivity;
    if (gain != 0.0f) pixelsPerScale = 1.0f / gain;
    float dy = std::clamp(difference * pixelsPerScale, -kMaxDragPerFrame, kMaxDragPerFrame);
    DragTouchpad(dy);
}

float Autoplay::FavouredScaleAt(float worldX) const {
    for (const LevelRoadBlock* block : blocks) {
        if (!block->GetObject().IsActiveInHierarchy()) continue;
        const Platform::Transform& t = block->GetTransform();
        for (const LevelRoadBlock::SizeHint& hint : block->GetSizeHints()) {
            float from = t.TransformPoint({hint.from, 0.0f, 0.0f}).x;
            float to = t.TransformPoint({hint.to, 0.0f, 0.0f}).x;
            if (worldX >= std::min(from, to) && worldX < std::max(from, to)) return hint.scale;
        }
    }
    return -1.0f;
}

void Autoplay::PressTouchpad() {
    if (Touchpad* pad = InputManager::GetTouchpad()) {
        Platform::PointerEventData e;
        e.position = {540.0f, 960.0f};
        e.pressPosition = e.position;
        pad->OnPointerDown(e);
        fingerDown = true;
    }
}

void Autoplay::ReleaseTouchpad() {
    if (Touchpad* pad = InputManager::GetTouchpad()) {
        Platform::PointerEventData e;
        e.position = {540.0f, 960.0f};
        pad->OnPointerUp(e);
    }
    fingerDown = false;
}

void Autoplay::DragTouchpad(float dy) {
    // A real finger never repeats a movement exactly, and the touchpad reads a repeated one as
    // no movement: keep successive drags apart by a hair.
    if (dy == lastDrag) {
        dy += 0.01f * static_cast<float>(jitter);
        jitter = -jitter;
    }
    lastDrag = dy;
    if (Touchpad* pad = InputManager::GetTouchpad()) {
        Platform::PointerEventData e;
        e.delta = {0.0f, dy};
        e.position = {540.0f, 960.0f + dy};
        pad->OnDrag(e);
    }
}

int Autoplay::RestingTileIndex() const {
    Character* player = PlayerManager::GetPlayer();
    if (!player || !player->GetFinishCoinCollectTile()) return -1;
    // Tile k pays 600 + 50 k coins.
    return (player->GetFinishCoinCollectTile()->GetCoinsCount() - 600) / 50;
}

}  // namespace Velomire::App
