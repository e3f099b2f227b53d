#pragma once

#include "platform/engine/SceneSystem.h"
#include "platform/physics/Collider3D.h"

#include <cstddef>
#include <vector>

namespace Platform {

class PhysicsWorld2D;

/// Finds overlaps of 3D volumes once per physics step. A pair counts when at least one of the two is a
/// trigger, both are enabled on active objects and they sit on different objects. When a pair starts
/// to overlap, OnTriggerEnter runs once on every active and enabled component of both objects (each
/// told the other's collider); when it stops, or one of them is switched off or destroyed,
/// OnTriggerExit runs the same way. Hooks may switch colliders off (a coin returning to its pool):
/// the exits that causes follow once both objects have heard of the event being delivered.
///
/// Add it to the scene after PhysicsWorld2D so it sees the poses of the step just simulated. The
/// step is incremental: a volume is placed again only when code moved it (or an ancestor), its shape
/// or trigger flag changed, it was switched on, or a physics body carries it; the colliders stay
/// sorted by their left edge between steps, and only pairs with such a changed volume are tested
/// again. A step allocates nothing while colliders and overlaps stay within the capacities given.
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

    /// What the system knows of one collider between steps.
    struct Entry {
        Collider3D* collider = nullptr;
        Collider3D::Volume volume;
        /// Extent of the volume along x, world units.
        float minX = 0.0f;
        float maxX = 0.0f;
        /// Position of the entry in `order`.
        std::size_t rank = 0;
        /// Tested at the last step.
        bool live = false;
        /// Placed again, switched on or off this step: its pairs are tested again.
        bool changed = false;
        /// On the list of colliders a physics body carries.
        bool carried = false;
    };
    /// One place in the left-edge order: the edge is kept here so sorting reads one array.
    struct Key {
        float minX = 0.0f;
        std::size_t slot = 0;
    };

    static bool Before(const Pair& x, const Pair& y) { return x.idA != y.idA ? x.idA < y.idA : x.idB < y.idB; }
    static Pair MakePair(Collider3D& x, Collider3D& y);

    void Register(Collider3D& collider);
    /// Takes the collider out at once; its place in `order` is left as a gap the next step closes,
    /// so taking out thousands of coins costs no more than stepping once.
    void Unregister(Collider3D& collider);
    /// Closes the gaps Unregister left in `order`.
    void CloseOrderGaps();
    void ColliderDisabled(Collider3D& collider);
    /// The collider is looked at in the next step (placement, shape, trigger flag or switch changed).
    void Watch(Collider3D& collider);
    /// Looks at one collider again: whether it is live, and where its volume is now.
    void Refresh(Entry& entry);
    /// Moves an entry whose left edge changed to its place in the order.
    void Reorder(Entry& entry);
    /// Fills `fresh` with the overlapping pairs that involve a changed entry.
    void FindChangedPairs();
    /// `next` becomes the pairs of `current` between unchanged entries merged with `fresh`.
    void MergePairs();
    void Flush();
    void Deliver(std::size_t index);
    Pair* FindPair(unsigned idA, unsigned idB);

    std::vector<Entry> entries;
    /// Entry slots by left edge, kept between steps; a slot of kGap marks a collider taken out.
    std::vector<Key> order;
    static constexpr std::size_t kGap = static_cast<std::size_t>(-1);
    std::size_t gaps = 0;
    /// Colliders to look at in the next step.
    std::vector<Collider3D*> watched;
    /// Colliders a physics body carries: the step moves them without a word, so each step looks.
    std::vector<Collider3D*> carried;
    /// Entries changed in the step being run.
    std::vector<std::size_t> changedSlots;
    std::vector<Pair> current;
    std::vector<Pair> next;
    std::vector<Pair> fresh;
    std::vector<Event> events;
    std::size_t eventCursor = 0;
    PhysicsWorld2D* world = nullptr;
    long long seenBodySetVersion = 0;
    /// Widest volume placed so far along x, world units: bounds how far back a sweep must look.
    float widest = 0.0f;
    bool dispatching = false;
    unsigned nextId = 1;
};

}  // namespace Platform
