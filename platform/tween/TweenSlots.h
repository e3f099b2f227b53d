#pragma once

// The tween engine's storage. Only TweenEngine, Tween and Sequence include this header; game code
// reaches a slot through its handle.

#include "platform/tween/Ease.h"
#include "platform/tween/TweenCallback.h"
#include "platform/tween/TweenTrack.h"
#include "platform/tween/UpdateClock.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace Platform::TweenInternal {

/// No slot: the end of a chain, or the parent of a tween or sequence outside any sequence.
inline constexpr std::uint32_t None = 0xffffffffu;
/// Room every sequence slot keeps for its elements; longer timelines grow it once.
inline constexpr std::size_t ElementsPerSequence = 8;

/// What tweens and sequences have alike. A slot taken from its pool starts again from `= {}`;
/// its generation and its place in the chain belong to the pool.
struct SlotHeader {
    TweenCallback onComplete;
    TweenCallback onKill;
    std::string id;
    float duration = 0.0f;
    /// Seconds into the current loop; a tween's is negative while its delay runs.
    float position = 0.0f;
    int loops = 1;
    int loopsDone = 0;
    /// The engine's call serial when it was created; a walk skips slots made after it began.
    std::uint64_t bornAt = 0;
    /// The sequence slot that drives it, or None.
    std::uint32_t parent = None;
    UpdateClock clock = UpdateClock::ScaledFrame;
    bool alive = false;
    bool playing = false;
    /// Has been updated (or reached by its sequence) at least once.
    bool begun = false;
    bool complete = false;
    bool autoKill = true;

    /// Drops the callables (running the destructors of what they captured) and the id, keeping
    /// the id's storage for the next user of the slot.
    void DropCallables() {
        onComplete.Reset();
        onKill.Reset();
        id.clear();
    }
};

/// A tween's own plain state, reset with `= {}` alongside the header.
struct TweenState {
    const void* target = nullptr;
    float delay = 0.0f;
    Ease ease = Ease::Linear;
    /// The delay is over and the start value has been read.
    bool started = false;
};

struct TweenSlot : SlotHeader, TweenState {
    using State = TweenState;

    TweenTrack track;

    void DropCallables() {
        track.Reset();
        SlotHeader::DropCallables();
    }
};

struct SequenceElement {
    enum class Kind : std::uint8_t { Tween, Sequence, Interval, Callback };
    Kind kind = Kind::Interval;
    /// Finished in the current loop.
    bool done = false;
    std::uint32_t child = None;
    std::uint32_t childGeneration = 0;
    /// Seconds from the start of the loop.
    float start = 0.0f;
    float length = 0.0f;
    TweenCallback callback;
};

/// A sequence's own plain state, reset with `= {}` alongside the header.
struct SequenceState {
    /// Start of the most recently added element, where Join places the next one.
    float lastStart = 0.0f;
    /// Its timeline is being advanced further up the call stack.
    bool busy = false;
    /// Complete() or Kill(true) arrived while busy; the running advance finishes the job.
    bool pendingComplete = false;
    bool pendingKill = false;
};

struct SequenceSlot : SlotHeader, SequenceState {
    using State = SequenceState;

    SequenceSlot() { elements.reserve(ElementsPerSequence); }

    std::vector<SequenceElement> elements;

    void DropCallables() {
        elements.clear();
        SlotHeader::DropCallables();
    }
};

/// Slots of one kind with generation-checked indices. The live slots form a chain in creation
/// order, which the engine's walks follow. A released slot stays in the chain, dead, until
/// Recycle, so a walk may go on from a slot that a callback has just killed. Within the reserved
/// count, acquiring, releasing and recycling allocate nothing; past it the pool grows.
template <typename Slot>
class SlotPool {
public:
    /// Slots allocated so far, live or not.
    std::size_t Capacity() const { return entries.size(); }
    /// Slots acquired and not yet released.
    int LiveCount() const { return live; }

    /// Allocates slots until there are `count`. Never shrinks.
    void Reserve(std::size_t count);
    /// A fresh live slot born at `serial` on `clock`, linked after the newest one.
    std::uint32_t Acquire(std::uint64_t serial, UpdateClock clock);
    /// Marks a live slot dead and turns its handles stale; Recycle frees it.
    void Release(std::uint32_t index);
    /// Frees the released slots.
    void Recycle();

    /// The live slot at `index` if it is still of `generation`, else null.
    Slot* Find(std::uint32_t index, std::uint32_t generation) {
        if (index >= entries.size()) return nullptr;
        Entry& entry = entries[index];
        return entry.slot.alive && entry.generation == generation ? &entry.slot : nullptr;
    }
    std::uint32_t Generation(std::uint32_t index) const { return entries[index].generation; }

    Slot& operator[](std::uint32_t index) { return entries[index].slot; }
    const Slot& operator[](std::uint32_t index) const { return entries[index].slot; }

    /// The oldest slot in the chain, or None.
    std::uint32_t First() const { return first; }
    /// The slot after `index` in the chain, or None.
    std::uint32_t Next(std::uint32_t index) const { return entries[index].next; }

private:
    struct Entry {
        Slot slot;
        std::uint32_t generation = 1;
        std::uint32_t previous = None;
        std::uint32_t next = None;
    };

    void Add();
    void Link(std::uint32_t index);
    void Unlink(std::uint32_t index);

    // A deque, so that slots stay where they are while callbacks create more.
    std::deque<Entry> entries;
    std::vector<std::uint32_t> free;
    /// Released slots waiting for Recycle.
    std::vector<std::uint32_t> released;
    std::uint32_t first = None;
    std::uint32_t last = None;
    int live = 0;
};

/// Everything a TweenEngine stores.
struct Slots {
    SlotPool<TweenSlot> tweens;
    SlotPool<SequenceSlot> sequences;
};

}  // namespace Platform::TweenInternal
