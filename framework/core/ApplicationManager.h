#pragma once

#include "platform/engine/SceneObject.h"

namespace Quarnix::Core {

/// Turns the platform's application notifications into bus events: SceneLoaded,
/// ApplicationPaused and ApplicationResumed. Created by code only, on a persistent object.
class ApplicationManager : public Platform::Component {
public:
    /// When true, pausing sets the global time scale to 0 and resuming sets it to 1.
    bool isNeedToChangeTimeScale = false;

protected:
    void OnCreate() override;
    void OnDestroy() override;
    void OnApplicationFocus(bool focus) override;
    void OnApplicationPause(bool pause) override;

private:
    void OnSceneLoaded();
    void SetTimeScale(float scale);

    int sceneLoadedToken = 0;
};

}  // namespace Quarnix::Core
