#include "game/race/ProgressManager.h"

#include "game/levels/GenerationManager.h"
#include "game/vehicles/Character.h"
#include "game/vehicles/OpponentManager.h"
#include "game/vehicles/PlayerManager.h"

#include "framework/events/Events.h"

#include <algorithm>

namespace Velomire {

using Quarnix::Callback;
using Quarnix::Events;

float ProgressManager::playerProgress = 0.0f;
float ProgressManager::opponentProgress = 0.0f;
ProgressManager::ProgressManagerState* ProgressManager::currentState = nullptr;
std::unique_ptr<ProgressManager::ProgressManagerStateIdle> ProgressManager::stateIdle;
std::unique_ptr<ProgressManager::ProgressManagerStateUpdate> ProgressManager::stateUpdate;
std::unique_ptr<ProgressManager::ProgressManagerStatePlayerFirst> ProgressManager::statePlayerFirst;
std::unique_ptr<ProgressManager::ProgressManagerStateOpponentFirst> ProgressManager::stateOpponentFirst;

bool ProgressManager::IsPlayerFirst() { return currentState != nullptr && currentState == statePlayerFirst.get(); }

void ProgressManager::ResetForTests() {
    currentState = nullptr;
    stateIdle.reset();
    stateUpdate.reset();
    statePlayerFirst.reset();
    stateOpponentFirst.reset();
    playerProgress = 0.0f;
    opponentProgress = 0.0f;
}

void ProgressManager::OnCreate() {
    // The state is class-level but its objects belong to this component; a new tracker starts
    // without one, as the first tracker did.
    currentState = nullptr;
    stateIdle = std::make_unique<ProgressManagerStateIdle>(*this);
    stateUpdate = std::make_unique<ProgressManagerStateUpdate>(*this);
    statePlayerFirst = std::make_unique<ProgressManagerStatePlayerFirst>(*this);
    stateOpponentFirst = std::make_unique<ProgressManagerStateOpponentFirst>(*this);
    Events::Reset += Callback<>::Bind<&ProgressManager::OnReset>(this);
    Events::GameStarted += Callback<>::Bind<&ProgressManager::OnGameStarted>(this);
}

void ProgressManager::OnDestroy() {
    Events::Reset -= Callback<>::Bind<&ProgressManager::OnReset>(this);
    Events::GameStarted -= Callback<>::Bind<&ProgressManager::OnGameStarted>(this);
    // Its states go with it; the class-level state must not point at them afterwards.
    if (currentState == stateIdle.get() || currentState == stateUpdate.get() ||
        currentState == statePlayerFirst.get() || currentState == stateOpponentFirst.get()) {
        currentState = nullptr;
    }
}

void ProgressManager::OnUpdate() {
    if (currentState) currentState->OnUpdate();
}

void ProgressManager::ChangeState(ProgressManagerState* state) {
    // No test for the state already current: a repeated change runs its exit and entry again.
    if (currentState) currentState->OnExit();
    currentState = state;
    currentState->OnEnter();
}

void ProgressManager::OnReset() {
    playerProgress = 0.0f;
    opponentProgress = 0.0f;
    ChangeState(stateIdle.get());
}

void ProgressManager::OnGameStarted() { ChangeState(stateUpdate.get()); }

void ProgressManager::ProgressManagerStateUpdate::OnEnter() { levelEndPos = GenerationManager::GetLevelLength(); }

void ProgressManager::ProgressManagerStateUpdate::OnUpdate() {
    // The player is tested first and a player crossing skips the opponent, so a frame in which
    // both are past the end goes to the player.
    CheckPlayer();
    if (currentState == statePlayerFirst.get()) return;
    CheckOpponent();
}

void ProgressManager::ProgressManagerStateUpdate::CheckPlayer() {
    Character* player = PlayerManager::GetPlayer();
    if (!player) return;
    const float x = player->GetPositionX();
    playerProgress = std::min(x / levelEndPos, 1.0f);
    if (x > levelEndPos) {
        // Changed before the raise, so every listener already sees IsPlayerFirst() true.
        host.ChangeState(statePlayerFirst.get());
        Events::PlayerReachedFinish.Call();
    }
}

void ProgressManager::ProgressManagerStateUpdate::CheckOpponent() {
    Character* opponent = OpponentManager::GetOpponent();
    if (!opponent) return;
    const float x = opponent->GetPositionX();
    opponentProgress = std::min(x / levelEndPos, 1.0f);
    if (x > levelEndPos) {
        host.ChangeState(stateOpponentFirst.get());
        Events::OpponentReachedFinish.Call();
    }
}

void ProgressManager::ProgressManagerStateOpponentFirst::OnUpdate() {
    Character* player = PlayerManager::GetPlayer();
    if (!player) return;
    const float x = player->GetPositionX();
    // Read afresh rather than the length captured when the race started.
    const float length = GenerationManager::GetLevelLength();
    playerProgress = std::min(x / length, 1.0f);
    if (x > length) {
        // Raised before the change, so its listeners still see IsPlayerFirst() false.
        Events::PlayerReachedFinish.Call();
        host.ChangeState(stateIdle.get());
    }
}

}  // namespace Velomire
