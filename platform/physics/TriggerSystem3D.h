#pragma once

#include "platform/engine/SceneSystem.h"
#include "platform/physics/Collider3D.h"

#include <cstddef>
#include <vector>

namespace Platform {

/// Finds overlaps of 3D volumes once per physics step. A pair counts when at least one of the two is a
/// trigger, both are enabled on active objects and they sit on different objects. When a pair starts
/// to overlap, OnTriggerEnter runs once on every active and enabled component of both objects (each
/// told the other's collider); when it stops, or one of them is switched off or destroyed,
/// OnTriggerExit runs the same way. Hooks may switch colliders off (a coin returning to its pool):
/// the exits that causes follow once both objects have heard of the event being delivered.
///
/// Add it to the scene after PhysicsWorld2D so it sees the poses of the step just simulated. A step
/// allocates nothing while colliders and overlaps stay within the capacities given.
class TriggerSystem3D : public SceneSystem {
public:
    struct Def {
        /// 3D colliders expected in the scene. Usually 256.
        int colliderCapacity = 256;
        /// Overlapping pairs (and events) expected at once. Usually 64.
        int pairCapacity = 64;
    };

    TriggerSystem3D();
    explicit TriggerSystem3D(const Def& def);
    TriggerSystem3D(const TriggerSystem3D&) = delete;
    TriggerSystem3D& operator=(const TriggerSystem3D&) = delete;

    /// Tests every pair and delivers the changes. dt in seconds is not used: overlaps are tested at
    /// the current placement.
    void PhysicsStep(float dt) override;

    /// a and b overlapped at the last test (or entered since).
    bool AreOverlapping(const Collider3D& a, const Collider3D& b) const;
    /// Overlapping pairs at the last test.
    int GetOverlapCount() const { return static_cast<int>(current.size()); }

private:
    friend class Collider3D;

    struct Pair {
        unsigned idA = 0;
        unsigned idB = 0;
        Collider3D* a = nullptr;
        Collider3D* b = nullptr;
        bool announced = false;
    };
    struct Event {
        bool enter = false;
        unsigned idA = 0;
        unsigned idB = 0;
        Collider3D* a = nullptr;
        Collider3D* b = nullptr;
    };

    static bool Before(const Pair& x, const Pair& y) { return x.idA != y.idA ? x.idA < y.idA : x.idB < y.idB; }
    static Pair MakePair(Collider3D& x, Collider3D& y);

    void Register(Collider3D& collider);
    void Unregister(Collider3D& collider);
    void ColliderDisabled(Collider3D& collider);
    void Flush();
    void Deliver(std::size_t index);
    Pair* FindPair(unsigned idA, unsigned idB);

    std::vector<Collider3D*> colliders;
    std::vector<Collider3D::Volume> volumes;
    std::vector<unsigned char> live;
    std::vector<float> minX;
    std::vector<float> maxX;
    std::vector<std::size_t> order;
    std::vector<Pair> current;
    std::vector<Pair> next;
    std::vector<Event> events;
    std::size_t eventCursor = 0;
    bool dispatching = false;
    unsigned nextId = 1;
};

}  // namespace Platform
