#pragma once

namespace Quarnix::Core {

/// Holds the start-up hook. The platform runs it once per process, after the first scene's
/// components exist and before that scene's load is announced.
class AutoLoader {
public:
    /// Initialises every auto-loadable class in declaration order: ScriptableManager,
    /// PoolsManager, ApplicationManagerLoader, TweenManager. One already initialised by an early
    /// user is left alone.
    static void LoadAutoLoadableObjects();
};

}  // namespace Quarnix::Core
