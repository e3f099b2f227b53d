/*
 * Steers the opponent with a small state machine that runs in the physics step. Reset selects idle
 * and the game start selects the behind-player mode; from there the states switch themselves by
 * comparing positions, until the finish event or the track's end selects the finish mode. The
 * chase and idle states share LerpSpeedMultiplier, which eases the multiplier and derives the
 * wheel scale from it. The states are owned by the manager and reused, so currentState is a plain
 * pointer into them.
 */
#include "game/vehicles/OpponentManager.h"

#include "game/levels/GenerationManager.h"
#include "game/vehicles/Character.h"
#include "game/vehicles/CharacterWheelScaler.h"
#include "game/vehicles/PlayerManager.h"

#include "framework/events/Events.h"

#include "platform/engine/Errors.h"
#include "platform/engine/Log.h"
#include "platform/engine/Mathf.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"

#include <algorithm>

namespace Velomire {

using Quarnix::Callback;
using Quarnix::Events;

float OpponentManager::Remap(float x, float a, float b, float c, float d) {
    if (a == b) return (c + d) * 0.5f;
    return (x - a) / (b - a) * (d - c) + c;
}

void OpponentManager::ResetForTests() { s_opponent = nullptr; }

void OpponentManager::OnCreate() {
    if (!opponent) {
        Platform::Refuse("OpponentManager on '" + GetObject().GetName() + "'",
                         "it has no opponent wheel assigned; there will be no opponent.");
    }
    s_opponent = opponent;

    // Made before the event subscriptions below, since the handlers pass these pointers to
    // ChangeState.
    stateIdle = std::make_unique<OpponentManagerStateIdle>(*this);
    stateBehindPlayer = std::make_unique<OpponentManagerStateBehindPlayer>(*this);
    stateAfterPlayer = std::make_unique<OpponentManagerStateAfterPlayer>(*this);
    stateNearFinish = std::make_unique<OpponentManagerStateNearFinish>(*this);
    stateFinish = std::make_unique<OpponentManagerStateFinish>(*this);

    // The header's huge starting values lose to any ordinary target, so the range becomes that of
    // the three chase targets: 0.8, 1.2 and 1.4 give 0.8 to 1.4.
    minWheelScale = std::min({minWheelScale, settingsBehindPlayer.speedMutliplier, settingsAfterPlayer.speedMutliplier,
                              settingsNearFinish.speedMutliplier});
    maxWheelScale = std::max({maxWheelScale, settingsBehindPlayer.speedMutliplier, settingsAfterPlayer.speedMutliplier,
                              settingsNearFinish.speedMutliplier});

    Events::Reset += Callback<>::Bind<&OpponentManager::OnReset>(this);
    Events::GameStarted += Callback<>::Bind<&OpponentManager::OnGameStarted>(this);
    Events::OpponentReachedFinish += Callback<>::Bind<&OpponentManager::OnOpponentReachedFinish>(this);
}

void OpponentManager::OnDestroy() {
    Events::Reset -= Callback<>::Bind<&OpponentManager::OnReset>(this);
    Events::GameStarted -= Callback<>::Bind<&OpponentManager::OnGameStarted>(this);
    Events::OpponentReachedFinish -= Callback<>::Bind<&OpponentManager::OnOpponentReachedFinish>(this);
}

void OpponentManager::OnFixedUpdate() {
    if (currentState) currentState->OnFixedUpdate();
}

void OpponentManager::ChangeState(OpponentManagerState* state) {
    // Re-entering the same state must do nothing. A second OnEnter of the finish state would save
    // the 0 it had set itself as the multiplier to give back.
    if (state == currentState) return;
    if (currentState) currentState->OnExit();
    currentState = state;
    if (currentState) currentState->OnEnter();
}

void OpponentManager::LerpSpeedMultiplier(float desiredValue) {
    if (!opponent) return;
    // With a step of 0.02 s and a rate of 5, t is 0.1, so a multiplier of 1.0 heading for 1.4
    // becomes 1.04.
    const float t = GetScene().GetTime().fixedDeltaTime * speedLerp;
    const float m = Platform::Mathf::Lerp(opponent->GetSpeedMutliplier(), desiredValue, t);
    opponent->SetSpeedMultiplier(m);
    // In a range of 0.8 to 1.4, multiplier 1.4 gives scale 0, 0.8 gives 1 and 1.1 gives 0.5. The
    // map is unclamped, so the idle target of 0.5 gives 1.5.
    opponent->SetWheelScale(1.0f - Remap(opponent->GetSpeedMutliplier(), minWheelScale, maxWheelScale, 0.0f, 1.0f));
}

float OpponentManager::GetOpponentX() const { return opponent ? opponent->GetPositionX() : 0.0f; }

float OpponentManager::GetPlayerX() const {
    Character* player = PlayerManager::GetPlayer();
    return player ? player->GetPositionX() : 0.0f;
}

bool OpponentManager::IsNearFinish() const {
    // On a track 100 long with a distance of 10, this turns true once the opponent is past x = 90.
    return GetOpponentX() + settingsNearFinish.distanceToChangeState > GenerationManager::GetLevelLength();
}

void OpponentManager::OnReset() {
    if (opponent) {
        opponent->SetPosition(Platform::Vector3{0.0f, 0.0f, 1.0f});
        opponent->OnReset();
        opponent->SetWheelScale(0.0f);
    }
    // Comes after the opponent's own reset, so when the finish state is left here, the multiplier
    // its OnExit gives back is the one that stays.
    ChangeState(stateIdle.get());
}

void OpponentManager::OnGameStarted() {
    if (opponent) {
        opponent->ChangeToGameState();
        // Whatever the start screen left (the idle pull towards 0.5 runs for as long as the
        // player waits) the race starts from the middle of the chase range, so the opening pace
        // does not depend on how long the player took to touch the screen.
        opponent->SetSpeedMultiplier(GetStartSpeedMutliplier());
    }
    // Relies on a reset having already left the finish state; otherwise that state's OnExit would
    // overwrite the start multiplier set above.
    ChangeState(stateBehindPlayer.get());
}

void OpponentManager::OnOpponentReachedFinish() { Finish(); }

void OpponentManager::Finish() {
    if (opponent) opponent->ChangeToFinishState();
    ChangeState(stateFinish.get());
}

void OpponentManager::OpponentManagerStateIdle::OnFixedUpdate() { host.LerpSpeedMultiplier(IdleSpeedMutliplier); }

bool OpponentManager::OpponentManagerStateBehindPlayer::IsNeedToChangeState() const {
    // Together with the opposite test in the ahead-of-player state this leaves a dead band. With
    // both distances at 5, the mode switches at a lead above 5 and back at a trail above 5, so
    // small changes in between do not make it flip.
    return host.GetOpponentX() > host.GetPlayerX() + host.settingsBehindPlayer.distanceToChangeState;
}

void OpponentManager::OpponentManagerStateBehindPlayer::OnFixedUpdate() {
    // Tested before the player comparison, so the last stretch wins over a chase switch. The new
    // state first runs on the next physics step, as this one returns without easing the
    // multiplier.
    if (host.IsNearFinish()) {
        host.ChangeState(host.stateNearFinish.get());
        return;
    }
    if (IsNeedToChangeState()) {
        host.ChangeState(host.stateAfterPlayer.get());
        return;
    }
    host.LerpSpeedMultiplier(host.settingsBehindPlayer.speedMutliplier);
}

bool OpponentManager::OpponentManagerStateAfterPlayer::IsNeedToChangeState() const {
    return host.GetOpponentX() < host.GetPlayerX() - host.settingsAfterPlayer.distanceToChangeState;
}

void OpponentManager::OpponentManagerStateAfterPlayer::OnFixedUpdate() {
    if (host.IsNearFinish()) {
        host.ChangeState(host.stateNearFinish.get());
        return;
    }
    if (IsNeedToChangeState()) {
        host.ChangeState(host.stateBehindPlayer.get());
        return;
    }
    host.LerpSpeedMultiplier(host.settingsAfterPlayer.speedMutliplier);
}

void OpponentManager::OpponentManagerStateNearFinish::OnFixedUpdate() {
    // Once the player has crossed first nobody announces the opponent's crossing, yet it must not
    // drive on past the prize and off the end of the world.
    if (host.GetOpponentX() > GenerationManager::GetLevelLength()) {
        // Finish can also be reached through the event; whichever comes second finds the finish
        // state already current and does not enter it again.
        host.Finish();
        return;
    }
    host.LerpSpeedMultiplier(host.settingsNearFinish.speedMutliplier);
}

void OpponentManager::OpponentManagerStateFinish::OnEnter() {
    if (!host.opponent) return;
    // Read before the multiplier is set to 0, or OnExit would have nothing but 0 to give back.
    multiplierAtFinish = host.opponent->GetSpeedMutliplier();
    host.opponent->SetSpeedMultiplier(0.0f);
    host.opponent->SetUseMotor(true);
}

void OpponentManager::OpponentManagerStateFinish::OnExit() {
    if (host.opponent) host.opponent->SetSpeedMultiplier(multiplierAtFinish);
}

void OpponentManager::OpponentManagerStateFinish::OnFixedUpdate() {
    if (!host.opponent) return;
    // Applying the scale every step is what walks the motor's speed down to the zero target.
    const auto* scaler = host.opponent->GetComponent<CharacterWheelScaler>();
    // The clamp brings a scale outside the range, such as 1.5, back to 1 while braking.
    if (scaler) host.opponent->SetWheelScale(Platform::Mathf::Clamp01(scaler->GetScale()));
}

}  // namespace Velomire
