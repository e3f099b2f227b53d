#pragma once

#include "framework/core/IAutoLoadable.h"

namespace Platform {
class TweenEngine;
}

namespace Quarnix::Core {

/// Sets up the tweening library and pauses / resumes every tween with the application. The
/// handlers act on the tween engine of the scene active when they run.
class TweenManager : public IAutoLoadable {
public:
    /// Subscribes the two handlers and configures the active scene's tween engine, once:
    /// no recycling, no safe mode, errors-only logging, 500 tweens and 100 sequences,
    /// linear ease, scaled frame time. Without an active scene it throws; a scene without its tween
    /// system aborts (Scene::GetSystem).
    static void Initialize();
    /// Whether Initialize has run.
    static bool IsInitialized();
    /// Unsubscribes the handlers and forgets the set-up, for a fresh test.
    static void ResetForTests();

private:
    static void Subscribe();
    static void OnApplicationPaused();
    static void OnApplicationResumed();
    static Platform::TweenEngine* Engine();
};

}  // namespace Quarnix::Core
