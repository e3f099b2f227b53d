#pragma once

#include "platform/engine/SceneObject.h"

#include <memory>

namespace Platform {

/// Tells code that keeps a pointer to a scene object whether the object still exists. Objects are
/// freed at the end of the frame in which they are destroyed, so a plain pointer kept across
/// frames (a pressed button, a click binding) may dangle; a Handle notices instead.
/// The component rides along on the watched object, added by the first Watch.
class ObjectLifetime final : public Component {
public:
    /// A weak reference to a scene object.
    class Handle {
    public:
        Handle() = default;
        /// The object, or nullptr once it has been destroyed (also while its destruction waits
        /// for the end of the frame) or when the handle is empty.
        SceneObject* Get() const;

    private:
        friend class ObjectLifetime;
        std::weak_ptr<const bool> token;
        SceneObject* object = nullptr;
    };

    /// A handle to `object`; puts an ObjectLifetime on it the first time.
    static Handle Watch(SceneObject& object);

private:
    std::shared_ptr<const bool> token = std::make_shared<const bool>(true);
};

}  // namespace Platform
