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

void TireWorldSpaceBehaviour2D::OnUpdate() {
    pending = MakeRequest();
    castDue = true;
}

Vector2 TireWorldSpaceBehaviour2D::CurrentCenter() const {
    if (body && body->IsSimulated()) return body->GetPosition();
    return GetTransform().GetPosition().XY();
}

TireWorldSpaceBehaviour2D::Request TireWorldSpaceBehaviour2D::MakeRequest() const {
    Request request;
    request.center = CurrentCenter();
    request.radius = radius;
    request.minRadius = minRadius;
    request.rayLength = rayLength;
    // Everything but the wheel's own layer: the other racing wheel must not dent this tire.
    request.mask = PhysicsWorld2D::AllLayers & ~Layers::Mask(GetObject().GetLayer());
    return request;
}

void TireWorldSpaceBehaviour2D::Probe() {
    pending = MakeRequest();
    castDue = true;
    CastPending();
}

void TireWorldSpaceBehaviour2D::CastPending() const {
    if (!castDue) return;
    castDue = false;
    const Request& r = pending;
    contactCount = 0;
    const float freeDistance = std::max(r.radius + r.rayLength, r.minRadius);
    const bool canCast =
        world != nullptr && r.rayLength > 0.0f && std::isfinite(r.rayLength) && std::isfinite(r.radius);
    for (int i = 0; i < RayCount; ++i) {
        auto slot = static_cast<std::size_t>(i);
        distances[slot] = freeDistance;
        hits[slot] = false;
        if (!canCast) continue;
        Vector2 direction = GetRayDirection(i);
        RaycastHit2D hit = world->RayCast(r.center + direction * r.radius, direction, r.rayLength, r.mask, body);
        if (!hit) continue;
        distances[slot] = std::max(r.radius + hit.distance, r.minRadius);
        hits[slot] = true;
        ++contactCount;
    }
}

}  // namespace Platform
