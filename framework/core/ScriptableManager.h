#pragma once

#include "framework/core/IAutoLoadable.h"
#include "framework/core/AutoLoadableScriptable.h"

#include <typeindex>
#include <unordered_map>

namespace Quarnix::Scriptable {

/// Class-level registry of the auto-loaded data assets: at most one per concrete type.
class ScriptableManager : public Core::IAutoLoadable {
public:
    /// Loads every AutoLoadableScriptable of the active scene's resources, once. A second asset of
    /// a type already registered is refused with a warning; the first one stays.
    static void Initialize();
    static bool IsInitialized();

    /// The registered asset of exactly type T, or nullptr when there is none.
    template <typename T>
    static T* Get();

    static void ResetForTests();

private:
    static AutoLoadableScriptable* Find(std::type_index type);
};

template <typename T>
T* ScriptableManager::Get() {
    return static_cast<T*>(Find(typeid(T)));
}

}  // namespace Quarnix::Scriptable
