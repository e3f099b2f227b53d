/*
 * Keeps one class-level score that PreReset sets to 0; OnDestroy removes the subscription because
 * it is bound to this object.
 */
#include "game/economy/ScoreManager.h"

#include "framework/events/Events.h"

namespace Velomire {

using Quarnix::Callback;
using Quarnix::Events;

int ScoreManager::score = 0;

void ScoreManager::OnCreate() { Events::PreReset += Callback<>::Bind<&ScoreManager::OnPreReset>(this); }

void ScoreManager::OnDestroy() { Events::PreReset -= Callback<>::Bind<&ScoreManager::OnPreReset>(this); }

void ScoreManager::OnPreReset() { score = 0; }

}  // namespace Velomire
