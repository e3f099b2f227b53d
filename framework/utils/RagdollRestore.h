#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Quaternion.h"
#include "platform/engine/Vector3.h"

#include <vector>

namespace Platform {
class Collider2D;
class RigidBody2D;
class Transform;
}  // namespace Platform

namespace Quarnix::Utils {

/// Remembers the pose of a group of 2D bodies (the loose pieces of a track block) and puts them
/// back: track blocks with loose parts save when they are made and restore, at rest, each time
/// the pool hands them out again.
class RagdollRestore : public Platform::Component {
public:
    /// The 2D bodies on this object and on its active descendants, in hierarchy order; gathered on
    /// first use and cached. Descendants count by their own active flag, so this works while the
    /// object itself is still being switched on.
    const std::vector<Platform::RigidBody2D*>& bodies();
    /// The 2D colliders found the same way.
    const std::vector<Platform::Collider2D*>& colliders();

    /// Stores each body's transform, local position and local rotation.
    void Save();
    /// Puts every stored transform back at its saved local position and rotation (bodies teleport).
    /// Does nothing before Save.
    void Restore();
    /// Linear velocity (0, 0) and angular velocity 0 for every body.
    void ResetVelocity();
    /// Makes every body kinematic (moved only by code) or dynamic.
    void SetKinematic(bool isKinematic);
    /// Makes every collider a trigger area or a solid.
    void SetIsTrigger(bool isTrigger);
    /// Puts every body's object on the physics layer `layer` (0 to 31).
    void SetLayer(int layer);

private:
    std::vector<Platform::Transform*> transforms;
    std::vector<Platform::Vector3> positions;
    std::vector<Platform::Quaternion> rotations;
    std::vector<Platform::RigidBody2D*> cachedBodies;
    std::vector<Platform::Collider2D*> cachedColliders;
    bool bodiesCached = false;
    bool collidersCached = false;
};

}  // namespace Quarnix::Utils
