#include "game/economy/CoinsManager.h"

#include "framework/events/Events.h"

#include "platform/storage/PlayerSettings.h"

namespace Velomire {

using Platform::PlayerSettings;
using Quarnix::Callback;
using Quarnix::Events;

int CoinsManager::coinsCountOnLevel = 0;
int CoinsManager::coinsMultiplierOnLevel = 0;

int CoinsManager::GetCoinsCount() { return PlayerSettings::GetInt(CoinsKey, 0); }

bool CoinsManager::IsCoinsEnough(int count) { return GetCoinsCount() >= count; }

int CoinsManager::GetCoinsCountOnLevel() { return coinsCountOnLevel; }

int CoinsManager::GetCoinsMultiplierOnLevel() { return coinsMultiplierOnLevel; }

void CoinsManager::IncreaseCoins(int count) { IncreaseCoinsUtil(count); }

void CoinsManager::DecreaseCoins(int count) { IncreaseCoinsUtil(-count); }

void CoinsManager::ResetForTests() {
    coinsCountOnLevel = 0;
    coinsMultiplierOnLevel = 0;
}

void CoinsManager::OnCreate() {
    Events::GameStarted += Callback<>::Bind<&CoinsManager::OnGameStarted>(this);
    Events::CoinPickUp += Callback<Quarnix::Core::Base*>::Bind<&CoinsManager::OnCoinPickUp>(this);
    Events::MultiplyCoinsCountOnLevel += Callback<int>::Bind<&CoinsManager::OnMultiplyCoinsCountOnLevel>(this);
}

void CoinsManager::OnDestroy() {
    Events::GameStarted -= Callback<>::Bind<&CoinsManager::OnGameStarted>(this);
    Events::CoinPickUp -= Callback<Quarnix::Core::Base*>::Bind<&CoinsManager::OnCoinPickUp>(this);
    Events::MultiplyCoinsCountOnLevel -= Callback<int>::Bind<&CoinsManager::OnMultiplyCoinsCountOnLevel>(this);
}

void CoinsManager::IncreaseCoinsUtil(std::int64_t count) {
    coinsCountOnLevel = Platform::SaturatedSum(coinsCountOnLevel, count);
    // No copy in memory: the store is the balance, added to in one step so no change is lost.
    PlayerSettings::AddInt(CoinsKey, count);
    Events::CoinsCountChanged.Call();
}

void CoinsManager::OnGameStarted() {
    // Zeroed at the start, not at the reset, so the result screens still see the attempt's total.
    coinsCountOnLevel = 0;
}

void CoinsManager::OnCoinPickUp(Quarnix::Core::Base*) { IncreaseCoinsUtil(1); }

void CoinsManager::OnMultiplyCoinsCountOnLevel(int multiplier) {
    const int count = coinsCountOnLevel;
    coinsMultiplierOnLevel = multiplier;
    // The attempt ends at multiplier times its count, as near as an int holds it.
    const std::int64_t target = Platform::SaturatedInt32(static_cast<std::int64_t>(multiplier) * count);
    IncreaseCoinsUtil(target - count);
}

}  // namespace Velomire
