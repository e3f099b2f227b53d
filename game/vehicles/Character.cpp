/*
 * Runs one wheel through a small state machine and settles the race at its end. Fixed updates go
 * to the current state: the start state pins the wheel, the game state switches the motor by
 * ground contact, and the tile-collect state waits for the wheel to slow, then calls SettleRace,
 * which pays out and moves on to the finish state. Callers choose the other transitions, and
 * nothing here enforces their order. OnCreate must run before them, because it makes the state
 * objects.
 */
#include "game/vehicles/Character.h"

#include "game/economy/CoinsManager.h"
#include "game/race/ProgressManager.h"
#include "game/vehicles/CharacterGroundDetector.h"
#include "game/vehicles/CharacterWheelScaler.h"
#include "game/vehicles/Finish.h"
#include "game/vehicles/FinishCoinCollectTile.h"

#include "framework/events/Events.h"

#include "platform/engine/Errors.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/physics/RigidBody2D.h"
#include "platform/physics/WheelJoint2D.h"

#include <string>

namespace Velomire {

void Character::OnCreate() {
    Platform::SceneObject& object = GetObject();
    body = object.GetComponent<Platform::RigidBody2D>();
    wheelJoint2D = object.GetComponent<Platform::WheelJoint2D>();
    wheelScaler = object.GetComponent<CharacterWheelScaler>();
    groundDetector = object.GetComponent<CharacterGroundDetector>();

    // Gathers every missing component into one report instead of stopping at the first; the
    // pointers stay null, and the methods using them check for that.
    std::string missing;
    if (!body) missing += " RigidBody2D";
    if (!wheelJoint2D) missing += " WheelJoint2D";
    if (!wheelScaler) missing += " CharacterWheelScaler";
    if (!groundDetector) missing += " CharacterGroundDetector";
    if (!missing.empty()) {
        Platform::Refuse("Character on '" + object.GetName() + "'",
                         "it lacks on its own object:" + missing + "; what needs them does nothing.");
    }

    if (groundDetector)
        groundDetector->onTouchedGround += Quarnix::Callback<float>::Bind<&Character::OnTouchedGround>(this);

    stateStart = std::make_unique<CharacterStateStart>(*this);
    stateGame = std::make_unique<CharacterStateGame>(*this);
    stateFinishCoinTileCollect = std::make_unique<CharacterStateFinishCoinTileCollect>(*this);
    stateFinish = std::make_unique<CharacterStateFinish>(*this);
}

void Character::OnDestroy() {
    if (groundDetector)
        groundDetector->onTouchedGround -= Quarnix::Callback<float>::Bind<&Character::OnTouchedGround>(this);
}

void Character::OnUpdate() {
    if (currentState) currentState->OnUpdate();
}

void Character::OnFixedUpdate() {
    if (currentState) currentState->OnFixedUpdate();
}

void Character::OnTouchedGround(float time) { onTouchedGround.Call(time); }

// Asking for the current state again is a no-op, so OnEnter does not rerun. currentState is
// replaced between OnExit and OnEnter, so an OnEnter already sees its own state as the current
// one.
void Character::ChangeState(CharacterState* state) {
    if (state == currentState) return;
    if (currentState) currentState->OnExit();
    currentState = state;
    if (currentState) currentState->OnEnter();
}

void Character::ChangeWheelScale(float value) {
    if (wheelScaler) wheelScaler->ChangeScale(value);
}

void Character::SetWheelScale(float value) {
    if (wheelScaler) wheelScaler->SetScale(value);
}

float Character::GetSpeedMutliplier() const { return wheelScaler ? wheelScaler->speedMutliplier : 0.0f; }

void Character::SetSpeedMultiplier(float value) {
    if (wheelScaler) wheelScaler->speedMutliplier = value;
}

void Character::SetUseMotor(bool value) {
    if (wheelJoint2D) wheelJoint2D->SetUseMotor(value);
}

// Passing nullptr forgets the tile and clears the attempt flag, so the settlement falls back to
// searching by position.
void Character::SetFinishCoinCollectTile(FinishCoinCollectTile* coinCollect) {
    finishCoinCollectTile = coinCollect;
    isTileEnteredInAttempt = coinCollect != nullptr;
}

void Character::OnTouchedFinishCoinCollectTileCollider() {
    SetUseMotor(true);
    SetSpeedMultiplier(0.0f);
}

void Character::OnReset() {
    isTileEnteredInAttempt = false;
    ChangeState(stateStart.get());
}

void Character::ChangeToGameState() { ChangeState(stateGame.get()); }

void Character::ChangeToFinishState() { ChangeState(stateFinish.get()); }

void Character::ChangeToFinishCoinTileCollectState() { ChangeState(stateFinishCoinTileCollect.get()); }

FinishCoinCollectTile* Character::FindSettlementTile() const {
    // The flag matters because OnReset keeps the pointer: a tile from an earlier attempt is passed
    // over here and returned only at the end, when there is no Finish or it finds no tile.
    if (isTileEnteredInAttempt && finishCoinCollectTile) return finishCoinCollectTile;
    // The wheel came to rest without entering a tile this attempt (it stopped short of the row,
    // or bounced over it): the tile under it counts, else the nearest one.
    if (Finish* finish = GetScene().FindComponent<Finish>()) {
        float x = body ? body->GetPosition().x : GetTransform().GetPosition().x;
        if (FinishCoinCollectTile* tile = finish->FindTileNearest(x)) return tile;
    }
    return finishCoinCollectTile;
}

// The tile's coins are paid on a win and on a loss alike, and before the win multiplier is raised.
void Character::SettleRace() {
    if (FinishCoinCollectTile* tile = FindSettlementTile()) {
        tile->Animate();
        CoinsManager::IncreaseCoins(tile->GetCoinsCount());
    }
    if (ProgressManager::IsPlayerFirst()) {
        // A win pays the level's coins again, as many times as the finish says, before the
        // success screen shows them.
        const Finish* finish = GetScene().FindComponent<Finish>();
        Quarnix::Events::MultiplyCoinsCountOnLevel.Call(finish ? finish->winCoinsMultiplier : 1);
        Quarnix::Events::RequestGameSuccess.Call();
    } else {
        Quarnix::Events::RequestGameLose.Call();
    }
    // Leaving the tile-collect state ends its fixed-step check; otherwise the wheel, still slow,
    // would be settled and paid again on the next step.
    ChangeToFinishState();
}

void Character::CharacterStateStart::OnEnter() {
    host.SetUseMotor(false);
    if (!host.body) return;
    host.body->SetLinearVelocity({0.0f, 0.0f});
    host.body->SetAngularVelocity(0.0f);
}

// Repeated every fixed step because gravity or contacts could set the wheel moving again after
// OnEnter.
void Character::CharacterStateStart::OnFixedUpdate() {
    if (!host.body) return;
    host.body->SetLinearVelocity({0.0f, 0.0f});
    host.body->SetAngularVelocity(0.0f);
}

void Character::CharacterStateGame::OnFixedUpdate() {
    host.SetUseMotor(host.groundDetector != nullptr && host.groundDetector->IsTouching());
}

void Character::CharacterStateFinishCoinTileCollect::OnFixedUpdate() {
    if (!host.body) return;
    // The negated less-than also keeps waiting on a NaN speed. Exactly 0.2 waits too, while 0.19
    // settles.
    if (!(host.body->GetLinearVelocity().Length() < SettleSpeed)) return;
    host.SettleRace();
}

}  // namespace Velomire
