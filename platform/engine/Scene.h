#pragma once

#include "platform/engine/Prefab.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/SceneSystem.h"
#include "platform/engine/Time.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace Platform {

class Resources;

/// The one place that owns scene objects and enforces the lifecycle order written down in
/// Component.h. It also holds the scene's clocks, its systems and its resources.
class Scene {
public:
    Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    /// A new object, active, at the root or under `parent` (local placement zero).
    SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);
    /// A copy built from a template; its creation hooks run before this returns when it is active.
    SceneObject& Instantiate(const Prefab& prefab, SceneObject* parent = nullptr);
    /// Destroys at the end of the current frame (or of the next one, outside a frame).
    void Destroy(SceneObject& object);
    /// Destroys at once: for teardown and tests, never from inside a hook that walks the tree.
    void DestroyImmediate(SceneObject& object);
    /// Destroys every root object not marked persistent (a scene change).
    void UnloadNonPersistent();

    const std::vector<std::unique_ptr<SceneObject>>& GetRoots() const { return roots; }
    /// First object with this name, depth-first over the roots (templates not included).
    SceneObject* Find(std::string_view name) const;
    template <typename T>
    T* FindComponent(bool includeInactive = false) const;
    template <typename T>
    void FindComponents(std::vector<T*>& out, bool includeInactive = false) const;

    Time& GetTime() { return time; }
    const Time& GetTime() const { return time; }
    Resources& GetResources() { return *resources; }

    /// Adds a system; the loop calls systems in the order they were added.
    template <typename T, typename... Args>
    T& AddSystem(Args&&... args);
    /// The system of type T; a missing system is a set-up error and aborts with a message.
    template <typename T>
    T& GetSystem() const;
    template <typename T>
    T* FindSystem() const;
    const std::vector<std::unique_ptr<SceneSystem>>& GetSystems() const { return systems; }

    /// A per-frame routine owned by a component: called once per frame after the per-frame hooks
    /// until it returns true. It ends early when its owner is destroyed or switched off.
    using RoutineStep = std::function<bool()>;
    struct RoutineHandle {
        unsigned id = 0;
        bool IsValid() const { return id != 0; }
    };
    RoutineHandle StartRoutine(Component& owner, RoutineStep step);
    void StopRoutine(RoutineHandle handle);
    bool IsRoutineRunning(RoutineHandle handle) const;

    /// Scene-loaded notification, raised by the application after start-up.
    using Listener = std::function<void()>;
    int AddSceneLoadedListener(Listener listener);
    void RemoveSceneLoadedListener(int token);
    void NotifySceneLoaded();
    void NotifyFocus(bool focused);
    void NotifyPause(bool paused);

    /// Told where each physics step of the loop begins and ends, so a benchmark can time the game's
    /// own step. Unset, it costs two pointer tests per step.
    class StepObserver {
    public:
        virtual ~StepObserver() = default;
        /// Before the step's first physics-step hook.
        virtual void StepBegan() = 0;
        /// After the step's systems and the starts it caused.
        virtual void StepEnded() = 0;
    };
    /// Sets the observer (nullptr: none); the caller keeps it alive while it is set.
    void SetStepObserver(StepObserver* observer) { stepObserver = observer; }
    StepObserver* GetStepObserver() const { return stepObserver; }

    /// Hierarchy root under which template objects are built; never active, so no hook runs there.
    SceneObject& GetTemplateRoot();

    // The loop's phases (see Loop). Public so tests can drive a phase alone.
    void RunPendingStarts();
    void RunFixedUpdate();
    void RunUpdate();
    void RunRoutines();
    void RunLateUpdate();
    void RunIKPass();
    void RunImmediateGui(ImmediateOverlay& overlay);
    void FlushDestroyed();

    /// How many times any object's layer has changed; a system caching layers compares it.
    std::uint64_t GetLayerChanges() const { return layerChanges; }
    /// Changes whenever an object is added, removed, moved in the tree or switched on or off, or a
    /// component is added: a FindComponents result stays right for as long as it does not (see
    /// ComponentQuery). No two scenes ever share a value.
    std::uint64_t GetHierarchyVersion() const { return hierarchyVersion; }

private:
    // Bookkeeping that only objects and components drive, as they change; nothing else may, or
    // the lists would stop matching the tree.
    friend class SceneObject;
    friend class Component;

    /// True for an object that sits directly at the scene root (not a template, not half-built).
    bool IsAttachedRoot(const SceneObject& object) const;
    /// A component became live: registers it, or re-enables it when it already is.
    void OnComponentAttached(Component& c);
    void OnObjectActivationChanged(SceneObject& object);
    void NoteLayerChange() { ++layerChanges; }
    void NoteHierarchyChange();

    struct SystemEntry {
        std::type_index type;
        SceneSystem* system;
    };
    struct Routine {
        unsigned id;
        Component* owner;
        RoutineStep step;
    };

    /// Calls `hook` on each enabled component of `list` (started ones only, with `afterStart`).
    void RunHookList(std::vector<Component*>& list, void (Component::*hook)(), bool Component::*uses,
                     bool Component::*inList, bool afterStart);
    void Activate(SceneObject& object);
    void Deactivate(SceneObject& object);
    void EnableComponent(Component& c);
    void DisableComponent(Component& c);
    void Register(Component& c);
    /// Drops every component marked forgotten from the scene's lists.
    void ForgetMarked();
    void DestroyTree(SceneObject& object);
    std::unique_ptr<SceneObject> Detach(SceneObject& object);
    [[noreturn]] static void MissingSystem(const char* name);

    Time time;
    std::unique_ptr<Resources> resources;
    std::vector<std::unique_ptr<SceneObject>> roots;
    std::unique_ptr<SceneObject> templateRoot;
    std::vector<std::unique_ptr<SceneSystem>> systems;
    std::vector<SystemEntry> systemIndex;
    std::vector<Component*> updateList;
    std::vector<Component*> fixedList;
    std::vector<Component*> lateList;
    std::vector<Component*> ikList;
    std::vector<Component*> allComponents;
    std::vector<Component*> pendingStarts;
    std::vector<SceneObject*> pendingDestroy;
    std::vector<Routine> routines;
    unsigned nextRoutineId = 1;
    std::vector<std::pair<int, Listener>> sceneLoadedListeners;
    int nextListenerToken = 1;
    StepObserver* stepObserver = nullptr;
    bool tearingDown = false;
    std::uint64_t hierarchyVersion = 0;
    bool listsDirty = false;
    /// A component was queued to start since the last pass of RunPendingStarts.
    bool startsPending = false;
    std::uint64_t layerChanges = 0;
};

template <typename T>
T* Scene::FindComponent(bool includeInactive) const {
    for (const auto& root : roots) {
        if (T* t = root->GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
}

template <typename T>
void Scene::FindComponents(std::vector<T*>& out, bool includeInactive) const {
    for (const auto& root : roots) root->GetComponentsInChildren<T>(out, includeInactive);
}

template <typename T, typename... Args>
T& Scene::AddSystem(Args&&... args) {
    auto system = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *system;
    systemIndex.push_back({std::type_index(typeid(T)), system.get()});
    systems.push_back(std::move(system));
    return ref;
}

template <typename T>
T* Scene::FindSystem() const {
    const std::type_index wanted(typeid(T));
    for (const SystemEntry& e : systemIndex) {
        if (e.type == wanted) return static_cast<T*>(e.system);
    }
    return nullptr;
}

template <typename T>
T& Scene::GetSystem() const {
    T* system = FindSystem<T>();
    if (!system) MissingSystem(typeid(T).name());
    return *system;
}

}  // namespace Platform
