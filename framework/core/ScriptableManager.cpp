/*
 * Fills one program-wide map from asset type to asset on the first Initialize or lookup, then
 * answers from it until ResetForTests empties it.
 */
#include "framework/core/ScriptableManager.h"

#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Scene.h"

#include <stdexcept>

namespace Quarnix::Scriptable {

namespace {

struct Registry {
    std::unordered_map<std::type_index, AutoLoadableScriptable*> scriptables;
    bool initialized = false;
};

Registry& State() {
    static Registry registry;
    return registry;
}

}  // namespace

void ScriptableManager::Initialize() {
    Registry& r = State();
    if (r.initialized) return;
    Platform::Scene* scene = Platform::Application::GetActiveScene();
    if (!scene) throw std::logic_error("The data-asset registry needs an active scene to load its assets from.");
    // Set only after the scene check, so a call that threw for lack of a scene can be repeated
    // later.
    r.initialized = true;
    for (AutoLoadableScriptable* asset : scene->GetResources().LoadAllAssets<AutoLoadableScriptable>()) {
        // Keyed by the object's runtime type; on a duplicate, emplace changes nothing and `it`
        // points at the earlier asset, which the warning names.
        auto [it, added] = r.scriptables.emplace(std::type_index(typeid(*asset)), asset);
        if (!added) {
            Platform::Log::Warning("Data asset '" + asset->source + "' has the same type as '" + it->second->source +
                                   "', which is already registered; it is ignored.");
        }
    }
}

bool ScriptableManager::IsInitialized() { return State().initialized; }

AutoLoadableScriptable* ScriptableManager::Find(std::type_index type) {
    // The first lookup may therefore load everything, or throw when no scene is active.
    Initialize();
    auto& map = State().scriptables;
    auto it = map.find(type);
    return it == map.end() ? nullptr : it->second;
}

void ScriptableManager::ResetForTests() {
    Registry& r = State();
    // Drops the pointers without deleting the assets; the next lookup loads again.
    r.scriptables.clear();
    r.initialized = false;
}

}  // namespace Quarnix::Scriptable
