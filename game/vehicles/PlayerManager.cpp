/*
 * Links one wheel to the player's input and to the game's events. Creation publishes the wheel and
 * subscribes the handlers, and destruction removes the same subscriptions. In between, each
 * physics step passes the vertical input to the wheel's scale, while the event handlers reset it
 * or switch its state.
 */
#include "game/vehicles/PlayerManager.h"

#include "game/vehicles/Character.h"
#include "game/vehicles/InputManager.h"

#include "framework/events/Events.h"

#include "platform/engine/Errors.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"

namespace Velomire {

using Quarnix::Callback;
using Quarnix::Events;

void PlayerManager::ResetForTests() { s_player = nullptr; }

void PlayerManager::OnCreate() {
    if (!player) {
        Platform::Refuse("PlayerManager on '" + GetObject().GetName() + "'",
                         "it has no player wheel assigned; the player will not move.");
    }
    s_player = player;
    // Only this subscription needs the wheel. The bus events below are subscribed even without
    // one, so their handlers check for null themselves.
    if (player) player->onTouchedGround += Callback<float>::Bind<&PlayerManager::OnTouchedGround>(this);
    Events::Reset += Callback<>::Bind<&PlayerManager::OnReset>(this);
    Events::GameStarted += Callback<>::Bind<&PlayerManager::OnGameStarted>(this);
    Events::PlayerReachedFinish += Callback<>::Bind<&PlayerManager::OnPlayerReachedFinish>(this);
}

void PlayerManager::OnDestroy() {
    // Each removal repeats a binding made in OnCreate. The bus events are static, so a binding
    // left behind could call into a destroyed object.
    if (player) player->onTouchedGround -= Callback<float>::Bind<&PlayerManager::OnTouchedGround>(this);
    Events::Reset -= Callback<>::Bind<&PlayerManager::OnReset>(this);
    Events::GameStarted -= Callback<>::Bind<&PlayerManager::OnGameStarted>(this);
    Events::PlayerReachedFinish -= Callback<>::Bind<&PlayerManager::OnPlayerReachedFinish>(this);
}

void PlayerManager::OnFixedUpdate() {
    // The frame's movement is shared out over its steps (or waits for the next frame that has
    // one), so a drag moves the wheel by the same amount at any frame rate.
    const float vertical = InputManager::TakeVerticalForStep(GetScene().GetTime());
    if (player) player->ChangeWheelScale(vertical);
}

void PlayerManager::OnTouchedGround(float time) {
    // A flight of exactly 0.24 s requests nothing; one of 0.3 s does.
    if (time > LongFlightTime) Events::RequestContiniousRigidVibration.Call();
}

void PlayerManager::OnReset() {
    if (!player) return;
    player->SetSpeedMultiplier(1.0f);
    player->SetPosition(Platform::Vector3{0.0f, 0.0f, 0.0f});
    player->SetWheelScale(1.0f);
    // Called last, so the character's own reset runs after the speed multiplier, position and
    // scale have been set.
    player->OnReset();
}

void PlayerManager::OnGameStarted() {
    if (player) player->ChangeToGameState();
}

void PlayerManager::OnPlayerReachedFinish() {
    if (player) player->ChangeToFinishCoinTileCollectState();
}

}  // namespace Velomire
