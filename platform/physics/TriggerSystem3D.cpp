#include "platform/physics/TriggerSystem3D.h"

#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/physics/PhysicsWorld2D.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Platform {

namespace {

bool CanReceive(const SceneObject& object) { return object.IsActiveInHierarchy() && !object.IsDestroyed(); }

}  // namespace

TriggerSystem3D::TriggerSystem3D() : TriggerSystem3D(Def{}) {}

TriggerSystem3D::TriggerSystem3D(const Def& def) {
    auto colliderCapacity = static_cast<std::size_t>(std::max(def.colliderCapacity, 8));
    auto pairCapacity = static_cast<std::size_t>(std::max(def.pairCapacity, 8));
    entries.reserve(colliderCapacity);
    order.reserve(colliderCapacity);
    watched.reserve(colliderCapacity);
    carried.reserve(16);
    changedSlots.reserve(colliderCapacity);
    current.reserve(pairCapacity);
    next.reserve(pairCapacity);
    fresh.reserve(pairCapacity);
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
    if (gaps > 0) CloseOrderGaps();
    if (!world && !entries.empty()) world = entries.front().collider->GetScene().FindSystem<PhysicsWorld2D>();
    if (world && world->GetBodySetVersion() != seenBodySetVersion) {
        // A body came or went: which volumes it carries is asked again.
        seenBodySetVersion = world->GetBodySetVersion();
        for (Entry& e : entries) e.collider->MarkForRetest();
    }

    // A collider nobody touched since the last step is as it was: only the watched and the carried
    // ones are looked at.
    for (Collider3D* c : watched) {
        c->watched = false;
        Refresh(entries[c->slot]);
    }
    watched.clear();
    for (Collider3D* c : carried) {
        Entry& e = entries[c->slot];
        if (!e.changed && e.live) Refresh(e);
    }
    FindChangedPairs();
    MergePairs();
    for (std::size_t slot : changedSlots) entries[slot].changed = false;
    changedSlots.clear();

    std::size_t i = 0;
    std::size_t j = 0;
    while (i < current.size() || j < next.size()) {
        if (j == next.size() || (i < current.size() && Before(current[i], next[j]))) {
            const Pair& gone = current[i++];
            if (gone.announced) events.push_back({false, gone.idA, gone.idB, gone.a, gone.b});
        } else if (i == current.size() || Before(next[j], current[i])) {
            Pair& added = next[j++];
            added.announced = false;
            events.push_back({true, added.idA, added.idB, added.a, added.b});
        } else {
            next[j++].announced = current[i++].announced;
        }
    }
    current.swap(next);
    Flush();
}

void TriggerSystem3D::Refresh(Entry& e) {
    Collider3D& c = *e.collider;
    const bool live = c.IsActiveAndEnabled();
    if (live) {
        if (c.needsRetest) {
            c.movesWithBody = world != nullptr && world->IsMovedByBody(c.GetObject());
            c.needsRetest = false;
            if (c.movesWithBody != e.carried) {
                e.carried = c.movesWithBody;
                if (e.carried) {
                    carried.push_back(&c);
                } else {
                    carried.erase(std::remove(carried.begin(), carried.end(), &c), carried.end());
                }
            }
        }
        const Collider3D::Volume& v = e.volume = c.GetWorldVolume();
        float reach = v.radius;
        if (v.shape == Collider3D::Volume::Shape::Box) {
            reach = std::fabs(v.axes[0].x) * v.halfExtents.x + std::fabs(v.axes[1].x) * v.halfExtents.y +
                    std::fabs(v.axes[2].x) * v.halfExtents.z;
        }
        e.minX = v.center.x - reach;
        e.maxX = v.center.x + reach;
        widest = std::max(widest, e.maxX - e.minX);
        if (!(order[e.rank].minX == e.minX)) Reorder(e);
    }
    if ((live || e.live) && !e.changed) {
        e.changed = true;
        changedSlots.push_back(c.slot);
    }
    e.live = live;
}

void TriggerSystem3D::Reorder(Entry& e) {
    // Between two steps a volume moves a little, past few others: an insertion step suffices.
    const Key key{e.minX, order[e.rank].slot};
    std::size_t r = e.rank;
    while (r > 0 && order[r - 1].minX > key.minX) {
        order[r] = order[r - 1];
        entries[order[r].slot].rank = r;
        --r;
    }
    while (r + 1 < order.size() && order[r + 1].minX < key.minX) {
        order[r] = order[r + 1];
        entries[order[r].slot].rank = r;
        ++r;
    }
    order[r] = key;
    e.rank = r;
}

void TriggerSystem3D::FindChangedPairs() {
    // Sweep along x from each changed volume: in left-edge order, those after it meet it if they
    // start before it ends, and those before it can only reach it from within the widest volume's
    // width. A pair of two changed volumes is found from the earlier one. Switched-off entries keep
    // their last edges, so the order stays valid; they are skipped.
    fresh.clear();
    for (std::size_t slot : changedSlots) {
        const Entry& a = entries[slot];
        if (!a.live) continue;
        Collider3D& ca = *a.collider;
        for (std::size_t k = a.rank + 1; k < order.size() && order[k].minX <= a.maxX; ++k) {
            const Entry& b = entries[order[k].slot];
            if (!b.live) continue;
            Collider3D& cb = *b.collider;
            if (!ca.isTrigger && !cb.isTrigger) continue;
            if (&ca.GetObject() == &cb.GetObject()) continue;
            if (Collider3D::Overlap(a.volume, b.volume)) fresh.push_back(MakePair(ca, cb));
        }
        const float reachBack = a.minX - widest;
        for (std::size_t k = a.rank; k > 0 && order[k - 1].minX >= reachBack; --k) {
            const Entry& b = entries[order[k - 1].slot];
            if (!b.live || b.changed || b.maxX < a.minX) continue;
            Collider3D& cb = *b.collider;
            if (!ca.isTrigger && !cb.isTrigger) continue;
            if (&ca.GetObject() == &cb.GetObject()) continue;
            if (Collider3D::Overlap(b.volume, a.volume)) fresh.push_back(MakePair(ca, cb));
        }
    }
    std::sort(fresh.begin(), fresh.end(), Before);
}

void TriggerSystem3D::MergePairs() {
    // A pair of two unchanged volumes overlaps exactly as it did at the last step.
    next.clear();
    std::size_t j = 0;
    for (const Pair& p : current) {
        if (entries[p.a->slot].changed || entries[p.b->slot].changed) continue;
        while (j < fresh.size() && Before(fresh[j], p)) next.push_back(fresh[j++]);
        next.push_back(p);
    }
    while (j < fresh.size()) next.push_back(fresh[j++]);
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
    collider.slot = entries.size();
    Entry entry;
    entry.collider = &collider;
    entry.rank = order.size();
    entries.push_back(entry);
    // Not placed yet: it waits at the far end of the order until its first step.
    order.push_back({std::numeric_limits<float>::infinity(), collider.slot});
    if (!world) world = collider.GetScene().FindSystem<PhysicsWorld2D>();
    collider.MarkForRetest();
}

void TriggerSystem3D::Unregister(Collider3D& collider) {
    const std::size_t slot = collider.slot;
    const std::size_t last = entries.size() - 1;
    order[entries[slot].rank].slot = kGap;
    ++gaps;
    const bool wasCarried = entries[slot].carried;
    if (slot != last) {
        // The last entry fills the hole.
        entries[slot] = entries[last];
        entries[slot].collider->slot = slot;
        order[entries[slot].rank].slot = slot;
    }
    entries.pop_back();
    if (collider.watched) watched.erase(std::remove(watched.begin(), watched.end(), &collider), watched.end());
    if (wasCarried) carried.erase(std::remove(carried.begin(), carried.end(), &collider), carried.end());
    collider.watched = false;
    for (Event& e : events) {
        if (e.a == &collider || e.b == &collider) e.a = e.b = nullptr;
    }
}

void TriggerSystem3D::CloseOrderGaps() {
    order.erase(std::remove_if(order.begin(), order.end(), [](const Key& k) { return k.slot == kGap; }), order.end());
    for (std::size_t r = 0; r < order.size(); ++r) entries[order[r].slot].rank = r;
    gaps = 0;
}

void TriggerSystem3D::Watch(Collider3D& collider) {
    if (collider.watched) return;
    collider.watched = true;
    watched.push_back(&collider);
}

void TriggerSystem3D::ColliderDisabled(Collider3D& collider) {
    // Its pairs go now; when it comes back they must be found again.
    collider.MarkForRetest();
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
