#pragma once

#include "framework/core/AutoLoadableScriptable.h"
#include "framework/core/IAutoLoadable.h"

#include <typeindex>
#include <unordered_map>

namespace Quarnix::Scriptable {

/// Class-level registry of the auto-loaded data assets: at most one per concrete type.
class ScriptableManager : public Core::IAutoLoadable {
public:
    /// Loads every AutoLoadableScriptable of the active scene's resources, once. A second asset of
    /// a type already registered is refused with a warning; the first one stays. Without an
    /// active scene it throws.
    static void Initialize();
    /// Whether Initialize has run.
    static bool IsInitialized();

    /// The registered asset of exactly type T, or nullptr when there is none.
    template <typename T>
    static T* Get();

    /// Forgets every registered asset, for a fresh test.
    static void ResetForTests();

private:
    static AutoLoadableScriptable* Find(std::type_index type);
};

template <typename T>
T* ScriptableManager::Get() {
    return static_cast<T*>(Find(typeid(T)));
}

}  // namespace Quarnix::Scriptable
