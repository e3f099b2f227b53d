#pragma once

#include "framework/core/IAutoLoadable.h"

namespace Quarnix::Core {

/// Creates the persistent application component at start-up.
class ApplicationManagerLoader : public IAutoLoadable {
public:
    /// Creates the object "ApplicationManager" with its component in the active scene, once.
    static void Initialize();
    static bool IsInitialized();
    static void ResetForTests();
};

}  // namespace Quarnix::Core
