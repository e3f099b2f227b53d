#include "game/levels/LevelsManager.h"

#include "framework/events/Events.h"

#include "platform/storage/PlayerSettings.h"

namespace Velomire {

using Platform::PlayerSettings;
using Quarnix::Callback;
using Quarnix::Events;

int LevelsManager::GetLevel() { return PlayerSettings::GetInt(LevelKey, 0) + 1; }

void LevelsManager::OnCreate() {
    Events::RequestLevelIncrease += Callback<>::Bind<&LevelsManager::OnRequestLevelIncrease>(this);
}

void LevelsManager::OnDestroy() {
    Events::RequestLevelIncrease -= Callback<>::Bind<&LevelsManager::OnRequestLevelIncrease>(this);
}

void LevelsManager::OnRequestLevelIncrease() {
    PlayerSettings::SetInt(LevelKey, PlayerSettings::GetInt(LevelKey, 0) + 1);
}

}  // namespace Velomire
