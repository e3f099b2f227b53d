#include "game/levels/LevelsManager.h"

#include "framework/events/Events.h"

#include "platform/storage/PlayerSettings.h"

namespace Velomire {

using Platform::PlayerSettings;
using Quarnix::Callback;
using Quarnix::Events;

int LevelsManager::GetLevel() {
    // A damaged or edited store may hold anything: the level shown stays from 1 to the largest int.
    const std::int32_t won = PlayerSettings::GetInt(LevelKey, 0);
    return Platform::SaturatedSum(won < 0 ? 0 : won, 1);
}

void LevelsManager::OnCreate() {
    Events::RequestLevelIncrease += Callback<>::Bind<&LevelsManager::OnRequestLevelIncrease>(this);
}

void LevelsManager::OnDestroy() {
    Events::RequestLevelIncrease -= Callback<>::Bind<&LevelsManager::OnRequestLevelIncrease>(this);
}

void LevelsManager::OnRequestLevelIncrease() {
    // A count below zero reads as none won (GetLevel), so a win makes it one, not one less below.
    if (PlayerSettings::GetInt(LevelKey, 0) < 0) {
        PlayerSettings::SetInt(LevelKey, 1);
    } else {
        PlayerSettings::AddInt(LevelKey, 1);
    }
}

}  // namespace Velomire
