#include "platform/tire/TireWorldSpaceBehaviour2D.h"

#include "platform/engine/Layers.h"
#include "platform/engine/Log.h"
#include "platform/engine/Mathf.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/physics/PhysicsWorld2D.h"
#include "platform/physics/RigidBody2D.h"

#include <algorithm>
#include <cmath>

namespace Platform {

Vector2 TireWorldSpaceBehaviour2D::GetRayDirection(int index) {
    int wrapped = ((index % RayCount) + RayCount) % RayCount;
    float angle = 2.0f * Mathf::Pi * static_cast<float>(wrapped) / static_cast<float>(RayCount);
    return {std::cos(angle), std::sin(angle)};
}

void TireWorldSpaceBehaviour2D::OnCreate() {
    world = GetScene().FindSystem<PhysicsWorld2D>();
    if (!world) {
        Log::Error("TireWorldSpaceBehaviour2D on '" + GetObject().GetName() +
                   "' needs a PhysicsWorld2D in its scene to probe the ground; it will report no contacts.");
    }
    body = GetObject().GetComponentInParent<RigidBody2D>();
}

void TireWorldSpaceBehaviour2D::OnUpdate() { Probe(); }

Vector2 TireWorldSpaceBehaviour2D::CurrentCenter() const {
    if (body && body->IsSimulated()) return body->GetPosition();
    return GetTransform().GetPosition().XY();
}

void TireWorldSpaceBehaviour2D::Probe() {
    probeCenter = CurrentCenter();
    contactCount = 0;
    const float freeDistance = std::max(radius + rayLength, minRadius);
    // Everything but the wheel's own layer: the other racing wheel must not dent this tire.
    const unsigned mask = PhysicsWorld2D::AllLayers & ~Layers::Mask(GetObject().GetLayer());
    const bool canCast = world != nullptr && rayLength > 0.0f && std::isfinite(rayLength) && std::isfinite(radius);
    for (int i = 0; i < RayCount; ++i) {
        auto slot = static_cast<std::size_t>(i);
        distances[slot] = freeDistance;
        hits[slot] = false;
        if (!canCast) continue;
        Vector2 direction = GetRayDirection(i);
        RaycastHit2D hit = world->RayCast(probeCenter + direction * radius, direction, rayLength, mask, body);
        if (!hit) continue;
        distances[slot] = std::max(radius + hit.distance, minRadius);
        hits[slot] = true;
        ++contactCount;
    }
}

}  // namespace Platform
