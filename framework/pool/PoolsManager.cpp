/*
 * Hands out and takes back reusable components, with one pool per concrete type kept in a
 * process-wide registry. The first request builds the pools from the active scene's templates;
 * after that a request finds its pool by exact type, and the pool reuses a random waiting element
 * or copies a template. An element sits in the active list while in use and in the inactive list
 * while it waits. Element hooks run in the middle of both moves and may call back into the pool,
 * so giving back searches the lists again after them.
 */
#include "framework/pool/PoolsManager.h"

#include "platform/engine/Application.h"
#include "platform/engine/Errors.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Scene.h"

#include <algorithm>
#include <cstdlib>
#include <cxxabi.h>
#include <stdexcept>

namespace Quarnix::Pool {

namespace {

// `pools` owns the pools and `byType` only points at them. Each pool is allocated on its own, so
// those pointers stay valid when the vector grows.
struct Registry {
    std::vector<std::unique_ptr<PoolsManager::Pool>> pools;
    std::unordered_map<std::type_index, PoolsManager::Pool*> byType;
    bool initialized = false;
};

Registry& State() {
    static Registry registry;
    return registry;
}

}  // namespace

// Takes what follows the last "::" of the readable name: in "Quarnix::Core::Base" that is at 13,
// so the result starts at 15, "Base". When demangling fails, the raw type name is used instead.
std::string PoolsManager::ShortTypeName(std::type_index type) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : type.name();
    std::free(demangled);
    std::size_t colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

// The pool keeps a reference to this scene and builds every later copy in it, so the scene must
// outlive the pool.
PoolsManager::Pool::Pool(Platform::Scene& s, std::type_index t) : scene(s), type(t) {
    holder = &scene.CreateObject("pool." + ShortTypeName(t));
    holder->MarkPersistent();
    holder->ReserveChildren(32);
    activeElements.reserve(32);
    inactiveElements.reserve(32);
    returning.reserve(32);
}

// Only the address is kept, so the template must live as long as the pool.
void PoolsManager::Pool::AddElementPrefab(const Platform::Prefab& prefab) { elementPrefabs.push_back(&prefab); }

PoolableElement* PoolsManager::Pool::Instantiate() {
    int pick = Platform::Random::Range(0, static_cast<int>(elementPrefabs.size()));
    const Platform::Prefab& chosen = *elementPrefabs[static_cast<std::size_t>(pick)];
    // Built straight under the (active) holder: its creation and enable hooks run now, with the
    // template's local placement relative to the holder.
    Platform::SceneObject& copy = scene.Instantiate(chosen, holder);
    copy.MarkPersistent();
    copy.SetName(chosen.GetName());
    PoolableElement* element = nullptr;
    // The match is on the exact type, not a derived one, because ReturnElement later finds the
    // pool by the element's own concrete type.
    for (const auto& c : copy.GetAllComponents()) {
        const Platform::Component& component = *c;
        if (std::type_index(typeid(component)) == type) {
            element = static_cast<PoolableElement*>(c.get());
            break;
        }
    }
    // Off until RetrieveElementActions switches it on, so the pre-create action sees new and
    // reused elements in the same state.
    copy.SetActive(false);
    return element;
}

PoolableElement* PoolsManager::Pool::GetFromInactiveElements() {
    int index = Platform::Random::Range(0, static_cast<int>(inactiveElements.size()));
    PoolableElement* element = inactiveElements[static_cast<std::size_t>(index)];
    inactiveElements.erase(inactiveElements.begin() + index);
    return element;
}

PoolableElement* PoolsManager::Pool::RetrieveElement(PreCreate preCreate) {
    PoolableElement* element = inactiveElements.empty() ? Instantiate() : GetFromInactiveElements();
    RetrieveElementActions(element, preCreate);
    return element;
}

void PoolsManager::Pool::RetrieveElementActions(PoolableElement* element, PreCreate preCreate) {
    if (preCreate) preCreate(element);
    // Listed as active before the hooks run, so a hook that gives the element back at once finds
    // it handed out.
    activeElements.push_back(element);
    element->Activate();
    element->Subscribe();
    element->OnRetrieved();
}

void PoolsManager::Pool::ReturnElementActions(PoolableElement* element) {
    element->Unsubscribe();
    element->OnReturned();
    element->Deactivate();
    element->GetObject().SetParent(holder, false);
}

void PoolsManager::Pool::ReturnElement(PoolableElement* element) {
    // A hook run by ReturnAllElements may give back one of the elements being returned there.
    if (std::find(returning.begin(), returning.end(), element) != returning.end()) return;
    if (std::find(activeElements.begin(), activeElements.end(), element) == activeElements.end()) {
        // Taking it twice into the waiting list would hand one element out to two users.
        Platform::Refuse("Pool '" + holder->GetName() + "'", "it was given back '" + element->GetObject().GetName() +
                                                                 "', which is not handed out; ignored.");
        return;
    }
    // The element stays in the active list while its hooks run. They may add or remove other
    // entries, so its position is looked up afresh afterwards.
    ReturnElementActions(element);
    // The return hooks may have given it back themselves; then it is already waiting.
    auto it = std::find(activeElements.begin(), activeElements.end(), element);
    if (it == activeElements.end()) return;
    activeElements.erase(it);
    inactiveElements.push_back(element);
}

void PoolsManager::Pool::ReturnAllElements() {
    // The list is taken aside first, so that a hook giving back an element of this pool (which
    // is being returned here anyway) or handing one out cannot disturb the walk.
    returning.swap(activeElements);
    // With a and b handed out, a hook of a that gives back b is ignored, and b gets its hooks on
    // its own turn. Neither can be handed out again before the walk ends, as they join the waiting
    // list only after it.
    for (std::size_t i = 0; i < returning.size(); ++i) ReturnElementActions(returning[i]);
    inactiveElements.insert(inactiveElements.end(), returning.begin(), returning.end());
    returning.clear();
}

void PoolsManager::Pool::DestroyElements() {
    for (PoolableElement* e : activeElements) scene.Destroy(e->GetObject());
    for (PoolableElement* e : inactiveElements) scene.Destroy(e->GetObject());
    activeElements.clear();
    inactiveElements.clear();
}

void PoolsManager::Initialize() {
    Registry& r = State();
    if (r.initialized) return;
    Platform::Scene* scene = Platform::Application::GetActiveScene();
    if (!scene) throw std::logic_error("The object pools need an active scene to load their templates from.");
    // Set only once a scene is found, so a call that threw can be repeated later.
    r.initialized = true;
    for (const auto& match : scene->GetResources().LoadAllTemplateMatches<PoolableElement>()) {
        std::type_index type(typeid(*match.component));
        // A new type gets a null entry, filled through this reference. With two templates of one
        // type, the first creates the pool and the second only adds itself to it.
        Pool*& pool = r.byType[type];
        if (!pool) {
            r.pools.push_back(std::make_unique<Pool>(*scene, type));
            pool = r.pools.back().get();
        }
        pool->AddElementPrefab(*match.prefab);
    }
}

bool PoolsManager::IsInitialized() { return State().initialized; }

PoolsManager::Pool* PoolsManager::FindPool(std::type_index type) {
    Initialize();
    Registry& r = State();
    auto it = r.byType.find(type);
    return it == r.byType.end() ? nullptr : it->second;
}

PoolsManager::Pool& PoolsManager::RequirePool(std::type_index type, const char* action) {
    if (Pool* pool = FindPool(type)) return *pool;
    throw std::logic_error(std::string("Cannot ") + action + " a pooled " + ShortTypeName(type) +
                           ": no template in the resources carries that type.");
}

PoolableElement* PoolsManager::RetrieveElement(std::type_index type, PreCreate preCreate) {
    return RequirePool(type, "hand out").RetrieveElement(preCreate);
}

void PoolsManager::ReturnElement(PoolableElement* element) {
    if (!element) {
        Platform::Refuse("PoolsManager::ReturnElement", "was given no element (nullptr); nothing was given back.");
        return;
    }
    // typeid looks at the object itself, so a caller holding just a base pointer still reaches the
    // right pool.
    RequirePool(typeid(*element), "give back").ReturnElement(element);
}

void PoolsManager::ReturnAllElements() {
    Initialize();
    for (const auto& pool : State().pools) pool->ReturnAllElements();
}

void PoolsManager::ResetForTests() {
    Registry& r = State();
    // This frees the pools, so pointers from FindPool and the entries of `byType` no longer point
    // to anything; the map has to be emptied along with it.
    r.pools.clear();
    r.byType.clear();
    r.initialized = false;
}

}  // namespace Quarnix::Pool
