/*
 * Finds where the ground presses into a tire and pulls drawn vertices back onto it. OnUpdate and
 * Probe store a snapshot of the centre and settings in `pending` and raise `castDue`; CastPending
 * lowers the flag and rewrites `distances`, `hits` and `contactCount` from that snapshot.
 * DeformWorldVertices runs CastPending first, then measures vertices from the same snapshot, so
 * contacts and centre agree even if the wheel has moved since.
 */
#include "platform/tire/TireWorldSpaceBehaviour2D.h"

#include "platform/engine/Errors.h"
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
    // C++ `%` keeps the sign of a negative index, hence the second step: -1 gives -1, then 31,
    // which stays 31.
    int wrapped = ((index % RayCount) + RayCount) % RayCount;
    float angle = 2.0f * Mathf::Pi * static_cast<float>(wrapped) / static_cast<float>(RayCount);
    return {std::cos(angle), std::sin(angle)};
}

void TireWorldSpaceBehaviour2D::OnCreate() {
    world = GetScene().FindSystem<PhysicsWorld2D>();
    if (!world) {
        Refuse("TireWorldSpaceBehaviour2D on '" + GetObject().GetName() + "'",
               "it needs a PhysicsWorld2D in its scene to probe the ground; it will report no contacts.");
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
    // Lowered before casting, so later readers reuse these results until OnUpdate or Probe raises
    // it again.
    castDue = false;
    const Request& r = pending;
    contactCount = 0;
    const float freeDistance = std::max(r.radius + r.rayLength, r.minRadius);
    const bool canCast =
        world != nullptr && r.rayLength > 0.0f && std::isfinite(r.rayLength) && std::isfinite(r.radius);
    // Runs even when nothing can be cast, so old contacts are overwritten with free rays.
    for (int i = 0; i < RayCount; ++i) {
        auto slot = static_cast<std::size_t>(i);
        distances[slot] = freeDistance;
        hits[slot] = false;
        if (!canCast) continue;
        Vector2 direction = GetRayDirection(i);
        RaycastHit2D hit = world->RayCast(r.center + direction * r.radius, direction, r.rayLength, r.mask, body);
        if (!hit) continue;
        // The ray starts on the circle, so `radius` is added back: 0.5 plus a hit at 0.04 gives
        // 0.54 from the centre.
        distances[slot] = std::max(r.radius + hit.distance, r.minRadius);
        hits[slot] = true;
        ++contactCount;
    }
}

// At least one of the two rays must have hit; the caller skips pairs where neither did.
void TireWorldSpaceBehaviour2D::GroundLine(int i, int j, Vector2& from, Vector2& edge) const {
    const auto contact = [this](int k) {
        const int wrapped = ((k % RayCount) + RayCount) % RayCount;
        return GetRayDirection(wrapped) * distances[static_cast<std::size_t>(wrapped)];
    };
    const auto hit = [this](int k) { return hits[static_cast<std::size_t>(((k % RayCount) + RayCount) % RayCount)]; };
    if (hit(i) && hit(j)) {
        from = contact(i);
        edge = contact(j) - from;
        return;
    }
    // One side met nothing: the ground runs on straight past the last contact, along the
    // contacts before it, or, with a single contact, square to its ray. A chord to the free
    // ray's end would cut into the round part of the tire beside the contact patch.
    const int touching = hit(i) ? i : j;
    // Steps away from the free side, so it can be -1 or RayCount; the lambdas wrap it.
    const int beyond = hit(i) ? i - 1 : j + 1;
    from = contact(touching);
    if (hit(beyond)) {
        edge = from - contact(beyond);
        return;
    }
    const Vector2 d = GetRayDirection(touching);
    edge = hit(i) ? Vector2{-d.y, d.x} : Vector2{d.y, -d.x};
}

void TireWorldSpaceBehaviour2D::DeformWorldVertices(std::span<Vector3> vertices) const {
    CastPending();
    if (contactCount == 0) return;
    const Vector2 center = pending.center;
    const float minR = pending.minRadius;
    const float step = 2.0f * Mathf::Pi / static_cast<float>(RayCount);
    const auto cross = [](Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; };
    for (Vector3& v : vertices) {
        const Vector2 offset{v.x - center.x, v.y - center.y};
        const float r = offset.Length();
        // Written as negated comparisons so that a NaN radius is skipped too.
        if (!(r > minR) || !(r > 0.0f)) continue;
        float angle = std::atan2(offset.y, offset.x);
        if (angle < 0.0f) angle += 2.0f * Mathf::Pi;
        // Rounding just below a full turn can yield 32, which the clamp brings back to 31.
        const int i = std::clamp(static_cast<int>(angle / step), 0, RayCount - 1);
        const int j = (i + 1) % RayCount;
        const auto si = static_cast<std::size_t>(i);
        const auto sj = static_cast<std::size_t>(j);
        if (!hits[si] && !hits[sj]) continue;
        Vector2 from;
        Vector2 edge;
        GroundLine(i, j, from, edge);
        const Vector2 along = offset * (1.0f / r);
        const float denominator = cross(along, edge);
        if (!(std::fabs(denominator) > 1e-9f)) continue;
        // Solves for where the vertex's ray crosses the ground line; the sign of `edge` cancels
        // out. With `from` (0, -0.55), `edge` (1, 0) and `along` (0, -1), it is 0.55 / 1, so a
        // vertex at 0.6 moves to 0.55.
        const float reach = cross(from, edge) / denominator;
        // A crossing behind the centre is not ground in this vertex's direction.
        if (!(reach > 0.0f)) continue;
        const float limit = std::max(reach, minR);
        // Vertices are only pulled inward, never pushed out to the ground.
        if (r <= limit) continue;
        v.x = center.x + along.x * limit;
        v.y = center.y + along.y * limit;
    }
}

}  // namespace Platform
