/*
 * Finds the bodies and colliders below an object once, then saves and restores their local pose
 * and switches their physics settings in bulk. The saved pose lives in three parallel lists, where
 * one index means the same body. Restoring leaves velocities alone, so bringing pieces back at
 * rest also takes a call to ResetVelocity.
 */
#include "framework/utils/RagdollRestore.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/RigidBody2D.h"

namespace Quarnix::Utils {

namespace {

// The scene's own search looks at the hierarchy flag, which is still off for the children while
// a copy is being switched on; the own flags already say which pieces belong to the pose.
template <typename T>
void Gather(const Platform::SceneObject& object, std::vector<T*>& out) {
    // The starting object is searched whatever its own flag says; a child that is off hides its
    // whole subtree.
    object.GetComponents(out);
    for (const auto& child : object.GetChildren()) {
        if (child->IsActiveSelf()) Gather(*child, out);
    }
}

}  // namespace

const std::vector<Platform::RigidBody2D*>& RagdollRestore::bodies() {
    // The flag, not an empty list, marks the search as done, so an object without bodies is not
    // searched again. Pieces added or switched on later are not picked up.
    if (!bodiesCached) {
        Gather(GetObject(), cachedBodies);
        bodiesCached = true;
    }
    return cachedBodies;
}

const std::vector<Platform::Collider2D*>& RagdollRestore::colliders() {
    if (!collidersCached) {
        Gather(GetObject(), cachedColliders);
        collidersCached = true;
    }
    return cachedColliders;
}

void RagdollRestore::Save() {
    const std::vector<Platform::RigidBody2D*>& all = bodies();
    // Saving again replaces the earlier pose, though still for the bodies cached first.
    transforms.assign(all.size(), nullptr);
    positions.assign(all.size(), {});
    rotations.assign(all.size(), {});
    for (std::size_t i = 0; i < all.size(); ++i) {
        Platform::Transform& t = all[i]->GetTransform();
        transforms[i] = &t;
        positions[i] = t.GetLocalPosition();
        rotations[i] = t.GetLocalRotation();
    }
}

void RagdollRestore::Restore() {
    for (std::size_t i = 0; i < transforms.size(); ++i) {
        // Local values keep the pieces in place relative to their parents, even if the whole block
        // has moved since Save.
        transforms[i]->SetLocalPosition(positions[i]);
        transforms[i]->SetLocalRotation(rotations[i]);
    }
}

void RagdollRestore::ResetVelocity() {
    for (Platform::RigidBody2D* body : bodies()) {
        body->SetLinearVelocity({0.0f, 0.0f});
        body->SetAngularVelocity(0.0f);
    }
}

void RagdollRestore::SetKinematic(bool isKinematic) {
    for (Platform::RigidBody2D* body : bodies()) body->SetKinematic(isKinematic);
}

void RagdollRestore::SetIsTrigger(bool isTrigger) {
    for (Platform::Collider2D* collider : colliders()) collider->SetTrigger(isTrigger);
}

void RagdollRestore::SetLayer(int layer) {
    // Goes by bodies, so an object that has only a collider keeps its layer.
    for (Platform::RigidBody2D* body : bodies()) body->GetObject().SetLayer(layer);
}

}  // namespace Quarnix::Utils
