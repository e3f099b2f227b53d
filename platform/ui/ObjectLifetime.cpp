#include "platform/ui/ObjectLifetime.h"

namespace Platform {

SceneObject* ObjectLifetime::Handle::Get() const {
    // The token dies with the component, which dies with the object, so an unexpired token means
    // the pointer is still good to read.
    if (token.expired() || object == nullptr) return nullptr;
    return object->IsDestroyed() ? nullptr : object;
}

ObjectLifetime::Handle ObjectLifetime::Watch(SceneObject& object) {
    ObjectLifetime* lifetime = object.GetComponent<ObjectLifetime>();
    if (!lifetime) lifetime = &object.AddComponent<ObjectLifetime>();
    Handle handle;
    handle.token = lifetime->token;
    handle.object = &object;
    return handle;
}

}  // namespace Platform
