#include "game/flow/GameManager.h"

#include "framework/events/Events.h"
#include "framework/pool/PoolsManager.h"

namespace Velomire {

using Quarnix::Callback;
using Quarnix::Events;

bool GameManager::isResetAvailable = false;
bool GameManager::isCountdownStarted = false;
bool GameManager::isGameStarted = false;
bool GameManager::isGameSucceed = false;
bool GameManager::isGameLosed = false;

void GameManager::ResetForTests() {
    isResetAvailable = false;
    isCountdownStarted = false;
    isGameStarted = false;
    isGameSucceed = false;
    isGameLosed = false;
}

void GameManager::OnCreate() {
    // The referee lives as long as the scene, so it keeps its subscriptions to the end.
    Events::ResetAvailable += Callback<>::Bind<&GameManager::OnResetAvailable>(this);
    Events::RequestReset += Callback<>::Bind<&GameManager::OnReset>(this);
    Events::RequestResetBySplash += Callback<>::Bind<&GameManager::OnRequestForceReset>(this);
    Events::RequestGameStart += Callback<>::Bind<&GameManager::StartGame>(this);
    Events::RequestGameLose += Callback<>::Bind<&GameManager::LoseGame>(this);
    Events::RequestGameSuccess += Callback<>::Bind<&GameManager::SuccessGame>(this);
    Events::PointerDown += Callback<>::Bind<&GameManager::OnPointerDown>(this);
}

void GameManager::OnDestroy() { RequestLevelIncrease(); }

void GameManager::OnPointerDown() {
    if (!isCountdownStarted) {
        isCountdownStarted = true;
        Events::CountdownStarted.Call();
        return;
    }
    // The flag itself is cleared by OnReset, which the request reaches.
    if (isResetAvailable) Events::RequestReset.Call();
}

void GameManager::StartGame() {
    if (isGameStarted) return;
    isGameStarted = true;
    Events::GameStarted.Call();
}

void GameManager::SuccessGame() {
    // Only an already recorded result blocks this, not whether the race has started.
    if (isGameLosed || isGameSucceed) return;
    isGameSucceed = true;
    Events::GameSucceed.Call();
    Events::GamePostSucceed.Call();
}

void GameManager::LoseGame() {
    if (isGameLosed || isGameSucceed) return;
    isGameLosed = true;
    Events::GameLosed.Call();
    Events::GamePostLosed.Call();
}

void GameManager::OnResetAvailable() { isResetAvailable = true; }

void GameManager::OnReset() {
    if (!isResetAvailable) return;
    isResetAvailable = false;
    // The splash curtain answers with RequestResetBySplash once it covers the screen.
    Events::RequestSplash.Call();
}

void GameManager::RequestLevelIncrease() {
    if (isGameSucceed) Events::RequestLevelIncrease.Call();
}

void GameManager::OnRequestForceReset() {
    // Before the flags are cleared, so a won level advances and a lost one is played again.
    RequestLevelIncrease();
    isGameStarted = false;
    isGameSucceed = false;
    isGameLosed = false;
    isCountdownStarted = false;
    isResetAvailable = false;
    Quarnix::Pool::PoolsManager::ReturnAllElements();
    Events::PreReset.Call();
    Events::Reset.Call();
    Events::PostReset.Call();
}

}  // namespace Velomire
