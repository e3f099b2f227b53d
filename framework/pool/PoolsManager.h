#pragma once

#include "framework/pool/PoolableElement.h"

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace Platform {
class Prefab;
class Scene;
class SceneObject;
}  // namespace Platform

namespace Quarnix::Pool {

/// Class-level registry of the object pools, one per concrete element type, filled on demand
/// from the templates in the loadable resources. Pools never shrink and live as long as the
/// process (or until ResetForTests).
class PoolsManager {
public:
    using PreCreate = std::function<void(PoolableElement*)>;

    class Pool {
    public:
        Pool(Platform::Scene& scene, std::type_index type);

        void AddElementPrefab(const Platform::Prefab& prefab, PoolableElement* element);
        /// Hands out an element: reused (a random inactive one) or new; `preCreate` runs while it is still off.
        PoolableElement* RetrieveElement(const PreCreate& preCreate);
        template <typename T>
        T* RetrieveElement(const std::function<void(T*)>& preCreate);
        void ReturnElement(PoolableElement* element);
        void ReturnAllElements();
        template <typename T>
        std::vector<T*> GetActiveElements() const;
        void DestroyElements();

        const std::vector<PoolableElement*>& GetActive() const { return activeElements; }
        const std::vector<PoolableElement*>& GetInactive() const { return inactiveElements; }
        Platform::SceneObject& GetHolder() const { return *holder; }
        std::type_index GetType() const { return type; }

    private:
        struct Template {
            const Platform::Prefab* prefab;
            PoolableElement* element;
        };

        PoolableElement* Instantiate();
        PoolableElement* GetFromInactiveElements();
        void RetrieveElementActions(PoolableElement* element, const PreCreate& preCreate);
        void ReturnElementActions(PoolableElement* element);

        Platform::Scene& scene;
        std::type_index type;
        std::vector<Template> elementPrefabs;
        std::vector<PoolableElement*> activeElements;
        std::vector<PoolableElement*> inactiveElements;
        Platform::SceneObject* holder;
    };

    /// Builds the pools from the active scene's templates, once; later calls do nothing.
    static void Initialize();
    static bool IsInitialized();

    static PoolableElement* RetrieveElement(std::type_index type, const PreCreate& preCreate = {});
    template <typename T>
    static T* RetrieveElement(const std::function<void(T*)>& preCreate = {});
    static void ReturnElement(PoolableElement* element);
    static void ReturnAllElements();
    /// Gives back every handed-out element of type T.
    template <typename T>
    static void ReturnElements();
    template <typename T>
    static std::vector<T*> GetActiveElements();
    /// Destroys every element of type T (handed out or waiting); the pool and its templates remain.
    template <typename T>
    static void DestroyElements();

    /// The pool of a type, or nullptr when no template carries it.
    static Pool* FindPool(std::type_index type);
    /// "Coin" for Velomire::Coin: the type's name without namespaces.
    static std::string ShortTypeName(std::type_index type);
    /// Forgets every pool (holders stay in their scene), for a fresh test.
    static void ResetForTests();

private:
    static Pool& RequirePool(std::type_index type, const char* action);
};

template <typename T>
T* PoolsManager::Pool::RetrieveElement(const std::function<void(T*)>& preCreate) {
    PreCreate wrapped;
    if (preCreate) wrapped = [&preCreate](PoolableElement* e) { preCreate(static_cast<T*>(e)); };
    return static_cast<T*>(RetrieveElement(wrapped));
}

template <typename T>
std::vector<T*> PoolsManager::Pool::GetActiveElements() const {
    std::vector<T*> out;
    for (PoolableElement* e : activeElements) out.push_back(static_cast<T*>(e));
    return out;
}

template <typename T>
T* PoolsManager::RetrieveElement(const std::function<void(T*)>& preCreate) {
    return RequirePool(typeid(T), "hand out").template RetrieveElement<T>(preCreate);
}

template <typename T>
void PoolsManager::ReturnElements() {
    if (Pool* pool = FindPool(typeid(T))) pool->ReturnAllElements();
}

template <typename T>
std::vector<T*> PoolsManager::GetActiveElements() {
    if (Pool* pool = FindPool(typeid(T))) return pool->template GetActiveElements<T>();
    return {};
}

template <typename T>
void PoolsManager::DestroyElements() {
    if (Pool* pool = FindPool(typeid(T))) pool->DestroyElements();
}

}  // namespace Quarnix::Pool
