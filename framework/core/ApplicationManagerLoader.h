#pragma once

#include "framework/core/IAutoLoadable.h"

namespace Quarnix::Core {

/// Creates the persistent application component at start-up.
class ApplicationManagerLoader : public IAutoLoadable {
public:
    /// Creates the object "ApplicationManager" with its component in the active scene, once.
    /// Without an active scene it throws.
    static void Initialize();
    /// Whether Initialize has run.
    static bool IsInitialized();
    /// Forgets that it ran (the object stays in its scene), for a fresh test.
    static void ResetForTests();
};

}  // namespace Quarnix::Core
