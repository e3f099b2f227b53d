/*
 * Owns the object trees and drives their components through creation, enabling, start, the
 * per-pass hooks, disabling and destruction. A component is registered in the pass lists when it
 * is first attached under an active object, and its start is queued when it is enabled. Hooks may
 * create or destroy objects while a list is being walked, so the walks go by index and removal
 * only blanks a slot. FlushDestroyed takes down the queued objects and closes the gaps. It must
 * run between passes, since shrinking a list would upset a walk in progress.
 */
#include "platform/engine/Scene.h"

#include "platform/engine/Errors.h"
#include "platform/engine/Resources.h"

#include <algorithm>

namespace Platform {

namespace {

// Blanking instead of erasing keeps the other indexes valid for a walk that is under way.
template <typename T>
void NullOut(std::vector<T*>& list, T* value) {
    for (auto& p : list) {
        if (p == value) p = nullptr;
    }
}

// Keeps the order of what remains: [a, null, b] becomes [a, b].
template <typename T>
void Compact(std::vector<T*>& list) {
    list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
}

}  // namespace

Scene::Scene() : resources(std::make_unique<Resources>(*this)) {
    NoteHierarchyChange();
    templateRoot = std::make_unique<SceneObject>(*this, "templates");
    templateRoot->activeSelf = false;
    // Only room set aside to avoid early regrowth; the lists may grow beyond these sizes.
    updateList.reserve(256);
    fixedList.reserve(256);
    lateList.reserve(256);
    ikList.reserve(256);
    allComponents.reserve(1024);
    pendingStarts.reserve(256);
    pendingDestroy.reserve(64);
    routines.reserve(64);
}

Scene::~Scene() {
    // From here on OnComponentAttached does nothing, so a hook cannot bring new components to life
    // during the teardown.
    tearingDown = true;
    // Everything is switched off first, then told it is destroyed, then freed, so a component's
    // destroy hook can still talk to objects that go down with it.
    std::vector<SceneObject*> all;
    for (const auto& r : roots) all.push_back(r.get());
    all.push_back(templateRoot.get());
    for (SceneObject* r : all) {
        // Marked first, so a hook that calls Destroy on one of these roots queues nothing.
        r->destroyPending = true;
        r->RefreshActiveInHierarchy(false);
    }
    for (SceneObject* r : all) DestroyTree(*r);
    NoteHierarchyChange();
    // The object trees are freed before the systems, so the systems are still there while
    // component destructors run.
    roots.clear();
    templateRoot.reset();
    systems.clear();
}

void Scene::NoteHierarchyChange() {
    // Drawn from one count for all scenes, so a query kept across scenes never mistakes one for another.
    static std::uint64_t changes = 0;
    hierarchyVersion = ++changes;
}

// True only for top-level objects: a child, the template root or an object not yet attached gives
// false.
bool Scene::IsAttachedRoot(const SceneObject& object) const {
    for (const auto& r : roots) {
        if (r.get() == &object) return true;
    }
    return false;
}

// The new object has no components, so its active state is simply copied from the parent and no
// hook has to run. The reference stays good after the pointer moves into the list, because the
// object itself does not move.
SceneObject& Scene::CreateObject(std::string name, SceneObject* parent) {
    auto object = std::make_unique<SceneObject>(*this, std::move(name));
    SceneObject& ref = *object;
    ref.parent = parent;
    NoteHierarchyChange();
    if (parent) {
        parent->children.push_back(std::move(object));
        ref.activeInHierarchy = parent->activeInHierarchy;
    } else {
        roots.push_back(std::move(object));
        ref.activeInHierarchy = true;
    }
    return ref;
}

SceneObject& Scene::Instantiate(const Prefab& prefab, SceneObject* parent) {
    // Built detached so no hook sees a half-made tree; attaching then runs the creation hooks.
    auto object = std::make_unique<SceneObject>(*this, prefab.GetName());
    SceneObject& ref = *object;
    prefab.Build(ref);
    ref.parent = parent;
    bool parentActive = parent ? parent->activeInHierarchy : true;
    NoteHierarchyChange();
    if (parent) {
        parent->children.push_back(std::move(object));
    } else {
        roots.push_back(std::move(object));
    }
    // Comes after the parent link and the ownership are set, so creation hooks find the object in
    // its final place in the tree.
    ref.RefreshActiveInHierarchy(parentActive);
    return ref;
}

// Passes ownership to the caller, so the object is freed when the returned pointer goes. The
// object's own parent pointer is left as it was.
std::unique_ptr<SceneObject> Scene::Detach(SceneObject& object) {
    auto& list = object.parent ? object.parent->children : roots;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->get() == &object) {
            NoteHierarchyChange();
            std::unique_ptr<SceneObject> owned = std::move(*it);
            list.erase(it);
            return owned;
        }
    }
    Abort("scene object '" + object.GetName() + "' is not in the tree it claims to belong to.");
}

// Only queues the object; it stays in the tree until FlushDestroyed. The flag keeps a second call
// from queueing it twice.
void Scene::Destroy(SceneObject& object) {
    if (object.destroyPending) return;
    object.destroyPending = true;
    pendingDestroy.push_back(&object);
}

// Also takes an object that Destroy has already queued, since DestroyTree blanks its place in the
// queue. The object is freed on return, so references to it must not be used afterwards.
void Scene::DestroyImmediate(SceneObject& object) {
    object.destroyPending = true;
    object.RefreshActiveInHierarchy(false);
    DestroyTree(object);
    std::unique_ptr<SceneObject> owned = Detach(object);
}

void Scene::UnloadNonPersistent() {
    // Collected first because DestroyImmediate erases from the roots, which would break a loop
    // over them. Only the root's own flag decides for its whole tree.
    std::vector<SceneObject*> doomed;
    for (const auto& r : roots) {
        if (!r->persistent) doomed.push_back(r.get());
    }
    for (SceneObject* o : doomed) DestroyImmediate(*o);
}

// Runs the last hooks of a whole tree but frees nothing; the callers do that afterwards. The tree
// is flattened level by level: A with children B and C, and D below B, gives A, B, C, D. Disable
// hooks run for the whole list before the first destroy hook.
void Scene::DestroyTree(SceneObject& object) {
    std::vector<SceneObject*> tree;
    tree.push_back(&object);
    for (std::size_t i = 0; i < tree.size(); ++i) {
        for (const auto& c : tree[i]->children) tree.push_back(c.get());
    }
    for (SceneObject* o : tree) {
        o->destroyPending = true;
        NullOut(pendingDestroy, o);
        for (const auto& c : o->components) {
            if (c->enabledCalled) {
                // Cleared before the hook, so anything the hook sets off cannot deliver OnDisable
                // a second time.
                c->enabledCalled = false;
                c->OnDisable();
            }
        }
    }
    for (SceneObject* o : tree) {
        for (std::size_t i = 0; i < o->components.size(); ++i) {
            Component& c = *o->components[i];
            // A component that was never under an active object never had OnCreate, so it gets no
            // OnDestroy either.
            if (c.created) c.OnDestroy();
            c.forgotten = true;
            c.inUpdateList = c.inFixedList = c.inLateList = c.inIKList = false;
        }
    }
    // One pass over each list for the whole tree: dropping components one by one, each with a
    // search of every list, made taking down a block of thousands of coins quadratic.
    ForgetMarked();
}

void Scene::FlushDestroyed() {
    // The size is read anew at each step, so objects queued by a destroy hook are taken down in
    // this same call.
    for (std::size_t i = 0; i < pendingDestroy.size(); ++i) {
        SceneObject* o = pendingDestroy[i];
        // A blank slot means the object has already gone, for instance along with its parent's
        // tree.
        if (!o) continue;
        pendingDestroy[i] = nullptr;
        o->RefreshActiveInHierarchy(false);
        DestroyTree(*o);
        std::unique_ptr<SceneObject> owned = Detach(*o);
    }
    pendingDestroy.clear();
    // Gaps are closed once after the whole queue, and only when some slot was blanked.
    if (listsDirty) {
        Compact(updateList);
        Compact(fixedList);
        Compact(lateList);
        Compact(ikList);
        Compact(allComponents);
        Compact(pendingStarts);
        routines.erase(
            std::remove_if(routines.begin(), routines.end(), [](const Routine& r) { return r.owner == nullptr; }),
            routines.end());
        listsDirty = false;
    }
}

// Searches one root and what FindChild turns up below it before moving to the next root. The
// template root is not among the roots, so templates are not found.
SceneObject* Scene::Find(std::string_view name) const {
    for (const auto& r : roots) {
        if (r->GetName() == name) return r.get();
        if (SceneObject* found = r->FindChild(name)) return found;
    }
    return nullptr;
}

SceneObject& Scene::GetTemplateRoot() { return *templateRoot; }

// Brings a component as far along as its state allows. The flags make repeated calls harmless, so
// switching an object on can pass its components through here again: OnCreate runs once, OnEnable
// once per switching on.
void Scene::OnComponentAttached(Component& c) {
    if (tearingDown || !c.owner->activeInHierarchy) return;
    if (!c.created) {
        c.created = true;
        Register(c);
        c.OnCreate();
    }
    // The owner is checked again because OnCreate may have switched it off.
    if (c.enabled && !c.enabledCalled && c.owner->activeInHierarchy) {
        c.enabledCalled = true;
        c.OnEnable();
        if (!c.started) {
            // Switching off and on again before the first start queues the component twice;
            // RunPendingStarts drops the extra entry.
            pendingStarts.push_back(&c);
            startsPending = true;
        }
    }
}

void Scene::OnObjectActivationChanged(SceneObject& object) {
    if (object.activeInHierarchy) {
        for (std::size_t i = 0; i < object.components.size(); ++i) {
            // A hook of an earlier component may have switched the object off again; the rest then
            // wait for the next activation.
            if (!object.activeInHierarchy) break;
            OnComponentAttached(*object.components[i]);
        }
        return;
    }
    for (std::size_t i = 0; i < object.components.size(); ++i) {
        Component& c = *object.components[i];
        if (c.enabledCalled) {
            c.enabledCalled = false;
            c.OnDisable();
        }
    }
    // Routines belong to live, active owners only.
    for (Routine& r : routines) {
        if (r.owner && &r.owner->GetObject() == &object) {
            // The routine is ended, not paused: switching the object back on does not resume it.
            r.owner = nullptr;
            listsDirty = true;
        }
    }
}

// Enters the component in the list of every pass, whether or not it has a hook for it; RunHookList
// drops it after the first call that shows it has none.
void Scene::Register(Component& c) {
    allComponents.push_back(&c);
    c.inUpdateList = c.inFixedList = c.inLateList = c.inIKList = true;
    updateList.push_back(&c);
    fixedList.push_back(&c);
    lateList.push_back(&c);
    ikList.push_back(&c);
}

// Reads the mark through the pointers, so it must run while the marked components are still in
// memory. DestroyTree therefore ends with it, before its callers free the tree.
void Scene::ForgetMarked() {
    const auto forget = [](std::vector<Component*>& list) {
        for (Component*& p : list) {
            if (p && p->forgotten) p = nullptr;
        }
    };
    forget(updateList);
    forget(fixedList);
    forget(lateList);
    forget(ikList);
    forget(allComponents);
    forget(pendingStarts);
    for (Routine& r : routines) {
        if (r.owner && r.owner->forgotten) r.owner = nullptr;
    }
    listsDirty = true;
}

void Scene::RunPendingStarts() {
    // Only switching a component on queues a start, so a pass with nothing queued since the last
    // one would find only components still switched off, and it is skipped.
    if (!startsPending) return;
    // Starting may create more components; they join the list and start in this same pass.
    for (std::size_t i = 0; i < pendingStarts.size(); ++i) {
        Component* c = pendingStarts[i];
        if (!c || c->started) {
            pendingStarts[i] = nullptr;
            continue;
        }
        // Stays queued while switched off. Switching it on adds a second entry and sets
        // startsPending, so the next pass looks again.
        if (!c->enabledCalled) continue;
        // Set before the hook, so a component that switches itself off and on inside OnStart is
        // not queued for another start.
        c->started = true;
        pendingStarts[i] = nullptr;
        c->OnStart();
    }
    Compact(pendingStarts);
    startsPending = false;
}

void Scene::RunFixedUpdate() {
    RunHookList(fixedList, &Component::OnFixedUpdate, &Component::usesFixedUpdate, &Component::inFixedList, true);
}

void Scene::RunUpdate() {
    RunHookList(updateList, &Component::OnUpdate, &Component::usesUpdate, &Component::inUpdateList, true);
}

void Scene::RunLateUpdate() {
    RunHookList(lateList, &Component::OnLateUpdate, &Component::usesLateUpdate, &Component::inLateList, true);
}

// The last argument is false here, so this pass also reaches enabled components that have not
// started yet.
void Scene::RunIKPass() {
    RunHookList(ikList, &Component::OnIKPass, &Component::usesIKPass, &Component::inIKList, false);
}

void Scene::RunHookList(std::vector<Component*>& list, void (Component::*hook)(), bool Component::*uses,
                        bool Component::*inList, bool afterStart) {
    // Components added while the list is walked wait for the next walk; one whose hook turned out
    // to be the base version (it has none of its own) leaves the list, if it still holds its slot.
    const std::size_t n = list.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (!c || !c->enabledCalled || (afterStart && !c->started)) continue;
        (c->*hook)();
        if (!(c->*uses) && list[i] == c) {
            // The slot is blanked, not erased, so the components after it keep their indexes and
            // none is skipped in this walk.
            list[i] = nullptr;
            c->*inList = false;
            listsDirty = true;
        }
    }
}

void Scene::RunImmediateGui(ImmediateOverlay& overlay) {
    // Components registered while drawing wait for the next call. Those enabled but not yet
    // started are drawn too.
    std::size_t n = allComponents.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = allComponents[i];
        if (c && c->enabledCalled) c->OnImmediateGui(overlay);
    }
}

Scene::RoutineHandle Scene::StartRoutine(Component& owner, RoutineStep step) {
    unsigned id = nextRoutineId++;
    // When the counter wraps round to 0 it moves on to 1, so 0 is not handed out as an id.
    if (nextRoutineId == 0) nextRoutineId = 1;
    routines.push_back({id, &owner, std::move(step)});
    return {id};
}

// Clearing the owner ends the routine at once; the entry itself goes at the next FlushDestroyed. A
// step may stop its own routine this way.
void Scene::StopRoutine(RoutineHandle handle) {
    if (!handle.IsValid()) return;
    for (Routine& r : routines) {
        if (r.id == handle.id && r.owner) {
            r.owner = nullptr;
            listsDirty = true;
        }
    }
}

bool Scene::IsRoutineRunning(RoutineHandle handle) const {
    if (!handle.IsValid()) return false;
    for (const Routine& r : routines) {
        // A finished or stopped routine may still have an entry here, but without an owner, and so
        // counts as not running.
        if (r.id == handle.id) return r.owner != nullptr;
    }
    return false;
}

void Scene::RunRoutines() {
    // Routines started during this pass first run next frame.
    std::size_t n = routines.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (!routines[i].owner) continue;
        // The step may start routines (growing the vector), so call through a moved-out copy.
        RoutineStep step = std::move(routines[i].step);
        bool done = step();
        // The owner is gone if the step stopped its own routine or destroyed its owner; the step
        // is then not put back. Otherwise a result of true ends the routine and false keeps it for
        // the next pass.
        if (i < routines.size() && routines[i].owner) {
            if (done) {
                routines[i].owner = nullptr;
                listsDirty = true;
            } else {
                routines[i].step = std::move(step);
            }
        }
    }
}

int Scene::AddSceneLoadedListener(Listener listener) {
    int token = nextListenerToken++;
    sceneLoadedListeners.emplace_back(token, std::move(listener));
    return token;
}

void Scene::RemoveSceneLoadedListener(int token) {
    std::erase_if(sceneLoadedListeners, [token](const auto& p) { return p.first == token; });
}

void Scene::NotifySceneLoaded() {
    // Listeners are called from a copy, so they may add or remove listeners. One added now waits
    // for the next notification, and one removed now may still be called this time.
    auto snapshot = sceneLoadedListeners;
    for (auto& [token, listener] : snapshot) listener();
}

void Scene::NotifyFocus(bool focused) {
    // The count is fixed up front, so components created by a hook are not told of this change.
    std::size_t n = allComponents.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (Component* c = allComponents[i]; c && c->enabledCalled) c->OnApplicationFocus(focused);
    }
}

void Scene::NotifyPause(bool paused) {
    std::size_t n = allComponents.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (Component* c = allComponents[i]; c && c->enabledCalled) c->OnApplicationPause(paused);
    }
}

void Scene::MissingSystem(const char* name) {
    Abort(std::string("the scene has no system of type ") + name + "; it must be added when the scene is set up.");
}

}  // namespace Platform
