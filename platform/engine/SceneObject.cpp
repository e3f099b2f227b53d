/*
 * Keeps one node of the scene tree consistent while it is switched, moved, reordered or given
 * components. The active state is cached per object and recomputed from the parent downwards, so a
 * change at one node is pushed through its subtree. Changes to the tree also raise the scene's
 * hierarchy version, which tells holders of cached component lists to search again.
 */
#include "platform/engine/SceneObject.h"

#include "platform/engine/Scene.h"

#include <algorithm>

namespace Platform {

SceneObject::SceneObject(Scene& s, std::string n) : scene(s), name(std::move(n)), transform(*this) {}

SceneObject::~SceneObject() = default;

void SceneObject::SetLayer(int value) {
    if (value == layer) return;
    layer = value;
    scene.NoteLayerChange();
}

void SceneObject::SetActive(bool value) {
    if (activeSelf == value) return;
    activeSelf = value;
    bool parentActive = parent ? parent->activeInHierarchy : scene.IsAttachedRoot(*this);
    RefreshActiveInHierarchy(parentActive);
}

void SceneObject::RefreshActiveInHierarchy(bool parentActive) {
    // A pending destroy overrides both flags, so SetActive(true) cannot bring such an object back
    // to life.
    bool now = parentActive && activeSelf && !destroyPending;
    if (now == activeInHierarchy) return;
    activeInHierarchy = now;
    scene.NoteHierarchyChange();
    scene.OnObjectActivationChanged(*this);
    // Hooks may switch objects again or add children; walk by index and stop once it no longer holds.
    for (std::size_t i = 0; i < children.size(); ++i) {
        // A hook that flipped this object has already refreshed the children with the newer value;
        // carrying on would overwrite it with the stale one.
        if (activeInHierarchy != now) break;
        children[i]->RefreshActiveInHierarchy(now);
    }
}

Component& SceneObject::Attach(std::unique_ptr<Component> component) {
    component->owner = this;
    Component& ref = *component;
    components.push_back(std::move(component));
    scene.NoteHierarchyChange();
    if (activeInHierarchy) scene.OnComponentAttached(ref);
    return ref;
}

void SceneObject::SetParent(SceneObject* newParent, bool worldPositionStays) {
    if (newParent == parent) return;
    // World values must be read before the parent changes, since afterwards they would be worked
    // out from the new parent.
    Vector3 worldPosition = transform.GetPosition();
    Quaternion worldRotation = transform.GetRotation();
    Vector3 worldScale = transform.GetLossyScale();

    std::unique_ptr<SceneObject> self = scene.Detach(*this);
    parent = newParent;
    scene.NoteHierarchyChange();
    if (newParent) {
        newParent->children.push_back(std::move(self));
    } else {
        scene.roots.push_back(std::move(self));
    }

    transform.Invalidate();
    if (worldPositionStays) {
        Vector3 parentScale = newParent ? newParent->transform.GetLossyScale() : Vector3::One();
        // World scale 6 under a parent scale of 2 gives local 3; a parent axis of 0 gives 0
        // instead of infinity.
        auto div = [](float a, float b) { return b != 0.0f ? a / b : 0.0f; };
        transform.SetPositionAndRotation(worldPosition, worldRotation);
        transform.SetLocalScale(
            {div(worldScale.x, parentScale.x), div(worldScale.y, parentScale.y), div(worldScale.z, parentScale.z)});
    } else {
        NotifyTransformSetByCode();
    }
    // Runs last, so activation hooks see the object in its new place; the root counts as an active
    // parent.
    RefreshActiveInHierarchy(newParent ? newParent->activeInHierarchy : true);
}

int SceneObject::GetSiblingIndex() const {
    const auto& list = parent ? parent->children : scene.roots;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].get() == this) return static_cast<int>(i);
    }
    return -1;
}

void SceneObject::SetSiblingIndex(int index) {
    auto& list = parent ? parent->children : scene.roots;
    int current = GetSiblingIndex();
    if (current < 0) return;
    // With four siblings, 9 becomes 3 and -2 becomes 0. The target is the final position because
    // removal comes first: moving A to 2 in A B C D gives B C A D.
    int target = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
    scene.NoteHierarchyChange();
    auto self = std::move(list[static_cast<std::size_t>(current)]);
    list.erase(list.begin() + current);
    list.insert(list.begin() + target, std::move(self));
}

SceneObject* SceneObject::FindChild(std::string_view childName) const {
    for (const auto& c : children) {
        if (c->name == childName) return c.get();
        if (SceneObject* found = c->FindChild(childName)) return found;
    }
    return nullptr;
}

void SceneObject::NotifyTransformSetByCode() {
    for (std::size_t i = 0; i < components.size(); ++i) components[i]->OnTransformSetByCode();
    for (std::size_t i = 0; i < children.size(); ++i) children[i]->NotifyTransformSetByCode();
}

}  // namespace Platform
