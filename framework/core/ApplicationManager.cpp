/*
 * Listens for scene loads from its creation to its destruction and passes them, with focus and
 * pause changes, to the framework's events. Losing focus is handled just like being paused.
 */
#include "framework/core/ApplicationManager.h"

#include "framework/events/Events.h"

#include "platform/engine/Scene.h"

namespace Quarnix::Core {

void ApplicationManager::OnCreate() {
    GetObject().MarkPersistent();
    sceneLoadedToken = GetScene().AddSceneLoadedListener([this] { OnSceneLoaded(); });
}

void ApplicationManager::OnDestroy() { GetScene().RemoveSceneLoadedListener(sceneLoadedToken); }

void ApplicationManager::OnSceneLoaded() { Events::SceneLoaded.Call(); }

void ApplicationManager::SetTimeScale(float scale) {
    if (isNeedToChangeTimeScale) GetScene().GetTime().timeScale = scale;
}

void ApplicationManager::OnApplicationFocus(bool focus) {
    // Set before the event goes out, so its listeners already find the new time scale.
    SetTimeScale(focus ? 1.0f : 0.0f);
    if (focus) {
        Events::ApplicationResumed.Call();
    } else {
        Events::ApplicationPaused.Call();
    }
}

void ApplicationManager::OnApplicationPause(bool pause) {
    SetTimeScale(pause ? 0.0f : 1.0f);
    if (pause) {
        Events::ApplicationPaused.Call();
    } else {
        Events::ApplicationResumed.Call();
    }
}

}  // namespace Quarnix::Core
