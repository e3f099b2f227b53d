#pragma once

#include "framework/pool/PoolableElement.h"

#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>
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
    /// The action run on an element before it is switched on. It only refers to the caller's
    /// callable (nothing is copied or allocated), so it is valid for the call it is passed to.
    class PreCreate {
    public:
        /// No action.
        PreCreate() : target(nullptr), thunk(nullptr) {}
        /// Refers to `action`, which takes the element (`PoolableElement*`).
        template <typename F>
        requires(!std::is_same_v<std::decay_t<F>, PreCreate> && std::is_invocable_v<F&, PoolableElement*>)
            PreCreate(F&& action)
            : target(const_cast<void*>(static_cast<const void*>(std::addressof(action)))),
              thunk([](void* t, PoolableElement* e) { (*static_cast<std::remove_reference_t<F>*>(t))(e); }) {}

        void operator()(PoolableElement* element) const { thunk(target, element); }
        explicit operator bool() const { return thunk != nullptr; }

    private:
        // Set by the constructors, not here: GCC needs that for a default argument of the enclosing class.
        void* target;                            // NOLINT(modernize-use-default-member-init)
        void (*thunk)(void*, PoolableElement*);  // NOLINT(modernize-use-default-member-init)
    };

    /// The elements of one concrete type, the templates they are copied from, and the persistent
    /// holder object "pool.<type>" they live under.
    class Pool {
    public:
        /// Creates the holder object, at the root of `scene`.
        Pool(Platform::Scene& scene, std::type_index type);

        /// Adds a template; new elements copy one of them, chosen at random.
        void AddElementPrefab(const Platform::Prefab& prefab);
        /// Hands out an element: a random inactive one, or a new copy. `preCreate` runs while it
        /// is still off; then it is switched on, and Subscribe and OnRetrieved run.
        PoolableElement* RetrieveElement(PreCreate preCreate = {});
        /// RetrieveElement typed as T, with `preCreate` taking a T*.
        template <typename T, typename F>
        T* RetrieveElement(F&& preCreate);
        /// Gives back a handed-out element: Unsubscribe, OnReturned, switched off, back under the
        /// holder. One that is not handed out is logged as an error and left alone.
        void ReturnElement(PoolableElement* element);
        /// Gives back every handed-out element, in hand-out order.
        void ReturnAllElements();
        /// The handed-out elements, typed as T.
        template <typename T>
        std::vector<T*> GetActiveElements() const;
        /// Destroys every element's object (at the end of the frame) and forgets them; the
        /// templates stay.
        void DestroyElements();

        /// The handed-out elements, in hand-out order.
        const std::vector<PoolableElement*>& GetActive() const { return activeElements; }
        /// The elements waiting for reuse.
        const std::vector<PoolableElement*>& GetInactive() const { return inactiveElements; }
        /// The templates, in loading order.
        const std::vector<const Platform::Prefab*>& GetElementPrefabs() const { return elementPrefabs; }
        /// The persistent object every element is created under and given back to.
        Platform::SceneObject& GetHolder() const { return *holder; }
        /// The concrete element type.
        std::type_index GetType() const { return type; }

    private:
        PoolableElement* Instantiate();
        PoolableElement* GetFromInactiveElements();
        void RetrieveElementActions(PoolableElement* element, PreCreate preCreate);
        void ReturnElementActions(PoolableElement* element);

        Platform::Scene& scene;
        std::type_index type;
        std::vector<const Platform::Prefab*> elementPrefabs;
        std::vector<PoolableElement*> activeElements;
        std::vector<PoolableElement*> inactiveElements;
        /// The active list taken aside while ReturnAllElements runs the return hooks.
        std::vector<PoolableElement*> returning;
        Platform::SceneObject* holder;
    };

    /// Builds the pools from the active scene's templates, once; later calls do nothing. Without
    /// an active scene it throws.
    static void Initialize();
    /// Whether the pools have been built.
    static bool IsInitialized();

    /// Hands out an element of the concrete `type`. A type no template carries is a programming
    /// error (std::logic_error naming it).
    static PoolableElement* RetrieveElement(std::type_index type, PreCreate preCreate = {});
    /// Hands out an element of type T.
    template <typename T>
    static T* RetrieveElement();
    /// Hands out an element of type T; `preCreate` takes a T* and runs while it is still off.
    template <typename T, typename F>
    static T* RetrieveElement(F&& preCreate);
    /// Gives an element back to the pool of its concrete type (nullptr is refused with an error line).
    static void ReturnElement(PoolableElement* element);
    /// Gives back every handed-out element of every pool, pool by pool in creation order.
    static void ReturnAllElements();
    /// Gives back every handed-out element of type T.
    template <typename T>
    static void ReturnElements();
    /// The handed-out elements of type T; empty when T has no pool.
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

template <typename T, typename F>
T* PoolsManager::Pool::RetrieveElement(F&& preCreate) {
    auto typed = [&preCreate](PoolableElement* e) { preCreate(static_cast<T*>(e)); };
    return static_cast<T*>(RetrieveElement(PreCreate(typed)));
}

template <typename T>
std::vector<T*> PoolsManager::Pool::GetActiveElements() const {
    std::vector<T*> out;
    out.reserve(activeElements.size());
    for (PoolableElement* e : activeElements) out.push_back(static_cast<T*>(e));
    return out;
}

template <typename T>
T* PoolsManager::RetrieveElement() {
    return static_cast<T*>(RequirePool(typeid(T), "hand out").RetrieveElement());
}

template <typename T, typename F>
T* PoolsManager::RetrieveElement(F&& preCreate) {
    return RequirePool(typeid(T), "hand out").template RetrieveElement<T>(std::forward<F>(preCreate));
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
