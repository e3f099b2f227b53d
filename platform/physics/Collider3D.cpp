/*
 * Tests pairs of placed 3D volumes for overlap and tells the trigger system when a collider has to
 * be looked at again. Overlap picks the sphere or box test by shape, and in each test touching
 * counts. A new centre, trigger flag or placement is not tested on the spot: it sets needsRetest
 * and has the system watch the collider. The system pointer is set from OnCreate until OnDestroy;
 * outside that span the other methods leave the system alone.
 */
#include "platform/physics/Collider3D.h"

#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/physics/TriggerSystem3D.h"

#include <algorithm>
#include <cmath>

namespace Platform {

namespace {

using Volume = Collider3D::Volume;

float Component3(Vector3 v, int i) { return i == 0 ? v.x : (i == 1 ? v.y : v.z); }

bool SphereSphere(const Volume& a, const Volume& b) {
    float r = a.radius + b.radius;
    return (a.center - b.center).LengthSquared() <= r * r;
}

bool SphereBox(const Volume& sphere, const Volume& box) {
    Vector3 d = sphere.center - box.center;
    float outside = 0.0f;
    for (int i = 0; i < 3; ++i) {
        float along = Vector3::Dot(d, box.axes[static_cast<std::size_t>(i)]);
        float h = Component3(box.halfExtents, i);
        float excess = std::fabs(along) - h;
        if (excess > 0.0f) outside += excess * excess;
    }
    return outside <= sphere.radius * sphere.radius;
}

/// Separating-axis test of two oriented boxes: the 3 + 3 face axes and the 9 edge cross products.
bool BoxBox(const Volume& a, const Volume& b) {
    // The cross product of two parallel edges is near zero, so both sides of the edge tests shrink
    // towards zero and rounding could show a false gap. The margin keeps the radii just above that
    // noise.
    constexpr float eps = 1e-6f;
    float r[3][3];
    float absR[3][3];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            r[i][j] = Vector3::Dot(a.axes[static_cast<std::size_t>(i)], b.axes[static_cast<std::size_t>(j)]);
            absR[i][j] = std::fabs(r[i][j]) + eps;
        }
    }
    Vector3 d = b.center - a.center;
    float t[3] = {Vector3::Dot(d, a.axes[0]), Vector3::Dot(d, a.axes[1]), Vector3::Dot(d, a.axes[2])};
    float ea[3] = {a.halfExtents.x, a.halfExtents.y, a.halfExtents.z};
    float eb[3] = {b.halfExtents.x, b.halfExtents.y, b.halfExtents.z};

    for (int i = 0; i < 3; ++i) {
        float ra = ea[i];
        float rb = eb[0] * absR[i][0] + eb[1] * absR[i][1] + eb[2] * absR[i][2];
        if (std::fabs(t[i]) > ra + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        float ra = ea[0] * absR[0][j] + ea[1] * absR[1][j] + ea[2] * absR[2][j];
        float rb = eb[j];
        float proj = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
        if (std::fabs(proj) > ra + rb) return false;
    }
    for (int i = 0; i < 3; ++i) {
        int i1 = (i + 1) % 3;
        int i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            int j1 = (j + 1) % 3;
            int j2 = (j + 2) % 3;
            float ra = ea[i1] * absR[i2][j] + ea[i2] * absR[i1][j];
            float rb = eb[j1] * absR[i][j2] + eb[j2] * absR[i][j1];
            float proj = t[i2] * r[i1][j] - t[i1] * r[i2][j];
            if (std::fabs(proj) > ra + rb) return false;
        }
    }
    return true;
}

}  // namespace

Collider3D::Collider3D(const Def& def) : center(def.center), isTrigger(def.isTrigger) {}

Collider3D::~Collider3D() = default;

bool Collider3D::Overlap(const Volume& a, const Volume& b) {
    using Shape = Volume::Shape;
    if (a.shape == Shape::Sphere && b.shape == Shape::Sphere) return SphereSphere(a, b);
    if (a.shape == Shape::Sphere) return SphereBox(a, b);
    // SphereBox takes the sphere first, so the pair is swapped here.
    if (b.shape == Shape::Sphere) return SphereBox(b, a);
    return BoxBox(a, b);
}

void Collider3D::OnCreate() {
    system = &GetScene().GetSystem<TriggerSystem3D>();
    system->Register(*this);
}

void Collider3D::SetTrigger(bool trigger) {
    isTrigger = trigger;
    MarkForRetest();
}

void Collider3D::SetCenter(Vector3 value) {
    center = value;
    MarkForRetest();
}

void Collider3D::MarkForRetest() {
    needsRetest = true;
    if (system) system->Watch(*this);
}

void Collider3D::OnEnable() { MarkForRetest(); }

void Collider3D::OnTransformSetByCode() { MarkForRetest(); }

void Collider3D::OnDisable() {
    if (system) system->ColliderDisabled(*this);
}

void Collider3D::OnDestroy() {
    if (!system) return;
    system->ColliderDisabled(*this);
    system->Unregister(*this);
    // With the pointer cleared, a later MarkForRetest or OnDisable no longer reaches the system.
    system = nullptr;
}

}  // namespace Platform
