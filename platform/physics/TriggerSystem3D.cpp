#include "platform/physics/TriggerSystem3D.h"

#include "platform/engine/SceneObject.h"

#include <algorithm>
#include <cmath>

namespace Platform {

namespace {

bool CanReceive(const SceneObject& object) { return object.IsActiveInHierarchy() && !object.IsDestroyed(); }

}  // namespace

TriggerSystem3D::TriggerSystem3D() : TriggerSystem3D(Def{}) {}

TriggerSystem3D::TriggerSystem3D(const Def& def) {
    auto colliderCapacity = static_cast<std::size_t>(std::max(def.colliderCapacity, 8));
    auto pairCapacity = static_cast<std::size_t>(std::max(def.pairCapacity, 8));
    colliders.reserve(colliderCapacity);
    volumes.reserve(colliderCapacity);
    live.reserve(colliderCapacity);
    minX.reserve(colliderCapacity);
    maxX.reserve(colliderCapacity);
    order.reserve(colliderCapacity);
    current.reserve(pairCapacity);
    next.reserve(pairCapacity);
    events.reserve(pairCapacity * 2);
}

TriggerSystem3D::Pair TriggerSystem3D::MakePair(Collider3D& x, Collider3D& y) {
    Pair p;
    if (x.id < y.id) {
        p.idA = x.id;
        p.idB = y.id;
        p.a = &x;
        p.b = &y;
    } else {
        p.idA = y.id;
        p.idB = x.id;
        p.a = &y;
        p.b = &x;
    }
    return p;
}

void TriggerSystem3D::PhysicsStep(float) {
    std::size_t n = colliders.size();
    volumes.resize(n);
    live.resize(n);
    minX.resize(n);
    maxX.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        live[i] = colliders[i]->IsActiveAndEnabled() ? 1 : 0;
        if (!live[i]) continue;
        const Collider3D::Volume& v = volumes[i] = colliders[i]->GetWorldVolume();
        float reach = v.radius;
        if (v.shape == Collider3D::Volume::Shape::Box) {
            reach = std::fabs(v.axes[0].x) * v.halfExtents.x + std::fabs(v.axes[1].x) * v.halfExtents.y +
                    std::fabs(v.axes[2].x) * v.halfExtents.z;
        }
        minX[i] = v.center.x - reach;
        maxX[i] = v.center.x + reach;
    }

    // Sweep along x: after sorting by left edge, a collider can only meet those that start before
    // it ends. Switched-off colliders sort last and are skipped.
    order.resize(n);
    for (std::size_t i = 0; i < n; ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [this](std::size_t x, std::size_t y) {
        if (live[x] != live[y]) return live[x] > live[y];
        return live[x] ? minX[x] < minX[y] : x < y;
    });

    next.clear();
    for (std::size_t oi = 0; oi < n; ++oi) {
        std::size_t i = order[oi];
        if (!live[i]) continue;
        Collider3D& a = *colliders[i];
        for (std::size_t oj = oi + 1; oj < n; ++oj) {
            std::size_t j = order[oj];
            if (!live[j]) continue;
            if (minX[j] > maxX[i]) break;
            Collider3D& b = *colliders[j];
            if (!a.isTrigger && !b.isTrigger) continue;
            if (&a.GetObject() == &b.GetObject()) continue;
            if (Collider3D::Overlap(volumes[i], volumes[j])) next.push_back(MakePair(a, b));
        }
    }
    std::sort(next.begin(), next.end(), Before);

    std::size_t i = 0;
    std::size_t j = 0;
    while (i < current.size() || j < next.size()) {
        if (j == next.size() || (i < current.size() && Before(current[i], next[j]))) {
            const Pair& gone = current[i++];
            if (gone.announced) events.push_back({false, gone.idA, gone.idB, gone.a, gone.b});
        } else if (i == current.size() || Before(next[j], current[i])) {
            Pair& fresh = next[j++];
            fresh.announced = false;
            events.push_back({true, fresh.idA, fresh.idB, fresh.a, fresh.b});
        } else {
            next[j++].announced = current[i++].announced;
        }
    }
    current.swap(next);
    Flush();
}

bool TriggerSystem3D::AreOverlapping(const Collider3D& a, const Collider3D& b) const {
    unsigned lo = std::min(a.id, b.id);
    unsigned hi = std::max(a.id, b.id);
    return std::any_of(current.begin(), current.end(), [&](const Pair& p) { return p.idA == lo && p.idB == hi; });
}

TriggerSystem3D::Pair* TriggerSystem3D::FindPair(unsigned idA, unsigned idB) {
    Pair key;
    key.idA = idA;
    key.idB = idB;
    auto it = std::lower_bound(current.begin(), current.end(), key, Before);
    if (it == current.end() || it->idA != idA || it->idB != idB) return nullptr;
    return &*it;
}

void TriggerSystem3D::Flush() {
    // Exits caused by a hook wait until both objects have heard of the event being delivered.
    if (dispatching) return;
    dispatching = true;
    while (eventCursor < events.size()) Deliver(eventCursor++);
    dispatching = false;
    events.clear();
    eventCursor = 0;
}

void TriggerSystem3D::Deliver(std::size_t index) {
    {
        const Event& e = events[index];
        if (!e.a || !e.b) return;
        if (e.enter) {
            Pair* pair = FindPair(e.idA, e.idB);
            // Switched off before its turn came: the overlap never began as far as hooks know.
            if (!pair || pair->announced) return;
            pair->announced = true;
        }
    }
    for (int side = 0; side < 2; ++side) {
        const Event& e = events[index];
        if (!e.a || !e.b) return;
        Collider3D* self = side == 0 ? e.a : e.b;
        Collider3D* other = side == 0 ? e.b : e.a;
        bool enter = e.enter;
        SceneObject& object = self->GetObject();
        const auto& components = object.GetAllComponents();
        for (std::size_t c = 0; c < components.size(); ++c) {
            // A hook may have destroyed either collider (and its object) outright: check that first.
            if (!events[index].a || !events[index].b) return;
            if (!CanReceive(object)) break;
            Component& component = *components[c];
            if (!component.IsActiveAndEnabled()) continue;
            if (enter) {
                ComponentHooks::TriggerEnter(component, *other);
            } else {
                ComponentHooks::TriggerExit(component, *other);
            }
        }
    }
}

void TriggerSystem3D::Register(Collider3D& collider) {
    collider.id = nextId++;
    colliders.push_back(&collider);
}

void TriggerSystem3D::Unregister(Collider3D& collider) {
    colliders.erase(std::remove(colliders.begin(), colliders.end(), &collider), colliders.end());
    for (Event& e : events) {
        if (e.a == &collider || e.b == &collider) e.a = e.b = nullptr;
    }
}

void TriggerSystem3D::ColliderDisabled(Collider3D& collider) {
    bool any = false;
    for (const Pair& p : current) {
        if (p.a != &collider && p.b != &collider) continue;
        any = true;
        if (p.announced) events.push_back({false, p.idA, p.idB, p.a, p.b});
    }
    if (!any) return;
    current.erase(std::remove_if(current.begin(), current.end(),
                                 [&](const Pair& p) { return p.a == &collider || p.b == &collider; }),
                  current.end());
    Flush();
}

}  // namespace Platform
