#pragma once

#include "platform/engine/Vector2.h"
#include "platform/render/MeshDeformer.h"

#include <array>

namespace Platform {

class PhysicsWorld2D;
class RigidBody2D;

/// The soft tire's ground probe. Every frame it casts a fan of RayCount rays from a circle of
/// `radius` around the wheel centre straight outward, each reaching `rayLength` further, and keeps
/// per ray how far from the centre the tire may reach before it meets ground. The fan is fixed in
/// world space (ray 0 points along +x, the others follow counter-clockwise), so a renderer finds
/// the flattened part of the tire at the same rays whatever the wheel's spin. The wheel's own body
/// and everything on the wheel's own layer (the other racing wheel) are passed through. A probe
/// allocates nothing.
///
/// Only a renderer looks at the fan, so the per-frame hook just notes where and how to cast it
/// and the rays go out when a getter first asks: a headless run never pays for them. The reader
/// sees the fan cast from the wheel centre and settings of the last update.
///
/// As the deformer of the tire's renderer it squashes the drawn tire onto the ground: a drawn
/// vertex farther from the centre than the ground the fan found in its direction is pulled in
/// along its radius onto that ground, never nearer than `minRadius`. The tire's mesh is meant to
/// rest at radius + rayLength, the reach of the fan, so it flattens wherever it meets the road.
class TireWorldSpaceBehaviour2D : public MeshDeformer {
public:
    /// Rays in the fan.
    static constexpr int RayCount = 32;

    /// Radius of the circle the rays start on, world units. Set by the wheel scaler; 0.3 to 1.2.
    float radius = 0.5f;
    /// Nearest to the centre a contact may count, world units: closer contacts count as here.
    float minRadius = 0.4f;
    /// How far beyond `radius` each ray reaches, world units. Usually 0.05 to 0.3.
    float rayLength = 0.1f;

    /// Unit world direction of ray `index` (0 to RayCount − 1; other values wrap round).
    static Vector2 GetRayDirection(int index);

    /// Per ray, the distance from the centre to the tire surface found by the last probe: the hit
    /// distance (never below `minRadius`), or radius + rayLength (never below `minRadius`) where the
    /// ray met nothing.
    const std::array<float, RayCount>& GetContactDistances() const {
        CastPending();
        return distances;
    }
    /// Per ray, whether the last probe met ground.
    const std::array<bool, RayCount>& GetRayHits() const {
        CastPending();
        return hits;
    }
    /// Rays that met ground in the last probe.
    int GetContactCount() const {
        CastPending();
        return contactCount;
    }
    /// The wheel centre the last probe started from, world units.
    Vector2 GetProbeCenter() const { return pending.center; }

    /// Casts the fan now from the wheel's current centre and settings (the per-frame hook only notes them).
    void Probe();

    /// Pulls world-space tire vertices onto the ground of the last probe. Between two neighbouring
    /// rays that both met ground, the ground is the straight line through their contacts; beside
    /// the last contact it runs on straight (exact on flat ground). A vertex between free rays,
    /// or within `minRadius`, stays where it is. z is kept. Allocates nothing.
    void DeformWorldVertices(std::span<Vector3> vertices) const override;

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    /// Where and how the next fan goes out: the values current when it was asked for.
    struct Request {
        Vector2 center;
        float radius = 0.0f;
        float minRadius = 0.0f;
        float rayLength = 0.0f;
        unsigned mask = 0;
    };

    Vector2 CurrentCenter() const;
    /// The ground between rays i and j = i + 1 (one of them hit), relative to the probe centre:
    /// a point on it and its direction.
    void GroundLine(int i, int j, Vector2& from, Vector2& edge) const;
    Request MakeRequest() const;
    /// Casts the requested fan if it has not gone out yet.
    void CastPending() const;

    PhysicsWorld2D* world = nullptr;
    RigidBody2D* body = nullptr;
    Request pending;
    mutable bool castDue = false;
    mutable std::array<float, RayCount> distances{};
    mutable std::array<bool, RayCount> hits{};
    mutable int contactCount = 0;
};

}  // namespace Platform
