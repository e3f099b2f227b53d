/*
 * Reaches the scene and transform through the owning object, and turns changes of the enabled flag
 * into hook calls.
 */
#include "platform/engine/Component.h"

#include "platform/engine/Scene.h"

namespace Platform {

Transform& Component::GetTransform() const { return owner->GetTransform(); }

Scene& Component::GetScene() const { return owner->GetScene(); }

bool Component::IsActiveAndEnabled() const { return enabledCalled; }

void Component::SetEnabled(bool value) {
    if (enabled == value) return;
    enabled = value;
    if (!owner || !owner->IsActiveInHierarchy() || owner->IsDestroyed()) return;
    if (value) {
        owner->GetScene().OnComponentAttached(*this);
    } else if (enabledCalled) {
        // Cleared before the hook runs, so IsActiveAndEnabled already answers false inside
        // OnDisable.
        enabledCalled = false;
        OnDisable();
    }
}

}  // namespace Platform
