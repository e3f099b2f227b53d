#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Layers.h"
#include "platform/engine/Transform.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Platform {

class Scene;

/// A node of the scene tree: a name, a layer, an own active flag, a transform, owned components
/// and owned children. Objects are made by the Scene (CreateObject, Instantiate) and destroyed
/// by it at the end of a frame.
class SceneObject {
public:
    SceneObject(Scene& scene, std::string name);
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;
    ~SceneObject();

    const std::string& GetName() const { return name; }
    void SetName(std::string value) { name = std::move(value); }
    int GetLayer() const { return layer; }
    /// Changing the layer is counted by the scene (Scene::GetLayerChanges), so systems that filter
    /// by layer re-read layers only after one changed.
    void SetLayer(int value);

    /// The object's own flag, whatever its parents say.
    bool IsActiveSelf() const { return activeSelf; }
    /// Active and every ancestor active: its components run.
    bool IsActiveInHierarchy() const { return activeInHierarchy; }
    /// Switches the object on or off; components below follow (enable/disable, first creation).
    void SetActive(bool value);

    /// Survives Scene::UnloadNonPersistent (a scene change).
    void MarkPersistent() { persistent = true; }
    bool IsPersistent() const { return persistent; }
    bool IsDestroyed() const { return destroyPending; }

    Transform& GetTransform() { return transform; }
    const Transform& GetTransform() const { return transform; }
    Scene& GetScene() const { return scene; }

    SceneObject* GetParent() const { return parent; }
    /// Moves the object under a new parent (nullptr: the scene root). With worldPositionStays the
    /// world placement is kept, otherwise the local placement.
    void SetParent(SceneObject* newParent, bool worldPositionStays = true);
    const std::vector<std::unique_ptr<SceneObject>>& GetChildren() const { return children; }
    /// Makes room for `count` children, so parenting that many here later allocates nothing
    /// (a pool's holder takes its elements back mid-race). Usually 32.
    void ReserveChildren(std::size_t count) { children.reserve(count); }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    /// First child with this name, searched depth-first below this object; nullptr when none.
    SceneObject* FindChild(std::string_view childName) const;

    /// Adds a component; its creation and enable hooks run at once if the object is active.
    template <typename T, typename... Args>
    T& AddComponent(Args&&... args);
    template <typename T>
    T* GetComponent() const;
    template <typename T>
    void GetComponents(std::vector<T*>& out) const;
    /// This object first, then descendants depth-first; inactive ones only when asked.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    template <typename T>
    T* GetComponentInParent() const;
    const std::vector<std::unique_ptr<Component>>& GetAllComponents() const { return components; }

    /// Tells the components here and below that a transform was set from code.
    void NotifyTransformSetByCode();

private:
    friend class Scene;

    Component& Attach(std::unique_ptr<Component> component);
    void RefreshActiveInHierarchy(bool parentActive);

    Scene& scene;
    std::string name;
    int layer = Layers::Default;
    bool activeSelf = true;
    bool activeInHierarchy = false;
    bool persistent = false;
    bool destroyPending = false;
    SceneObject* parent = nullptr;
    Transform transform;
    std::vector<std::unique_ptr<Component>> components;
    std::vector<std::unique_ptr<SceneObject>> children;
};

template <typename T, typename... Args>
T& SceneObject::AddComponent(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *component;
    Attach(std::move(component));
    return ref;
}

template <typename T>
T* SceneObject::GetComponent() const {
    for (const auto& c : components) {
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
}

template <typename T>
void SceneObject::GetComponents(std::vector<T*>& out) const {
    for (const auto& c : components) {
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
}

template <typename T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (const auto& child : children) {
        if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
}

template <typename T>
void SceneObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy) return;
    GetComponents<T>(out);
    for (const auto& child : children) child->GetComponentsInChildren<T>(out, includeInactive);
}

template <typename T>
T* SceneObject::GetComponentInParent() const {
    for (const SceneObject* o = this; o; o = o->parent) {
        if (T* t = o->GetComponent<T>()) return t;
    }
    return nullptr;
}

template <typename T>
T* Component::GetComponent() const {
    return owner->GetComponent<T>();
}

}  // namespace Platform
