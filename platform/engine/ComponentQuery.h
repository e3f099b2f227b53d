#pragma once

#include "platform/engine/Scene.h"

#include <cstdint>
#include <vector>

namespace Platform {

/// The scene's components of type T, found by walking the whole tree only when the tree has changed
/// since the last walk (see Scene::GetHierarchyVersion): a renderer asking for the same kinds of
/// component every frame pays for a dynamic_cast per component only on frames that add, remove or
/// switch objects. The list is in tree order, as Scene::FindComponents gives it.
template <typename T>
class ComponentQuery {
public:
    explicit ComponentQuery(bool includeInactive = false) : includeInactive(includeInactive) {}

    const std::vector<T*>& Find(const Scene& scene) {
        if (version != scene.GetHierarchyVersion()) {
            found.clear();
            scene.FindComponents<T>(found, includeInactive);
            version = scene.GetHierarchyVersion();
        }
        return found;
    }

private:
    std::vector<T*> found;
    std::uint64_t version = 0;
    bool includeInactive;
};

}  // namespace Platform
