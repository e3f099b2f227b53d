/*
 * Slot indices circulate here between a free list, a linked chain and a released list. Acquire
 * resets a free slot and links it at the tail; Release marks it dead and queues it, still linked;
 * Recycle later empties it, unlinks it and frees it. Each Acquire allows one Release, as a second
 * would queue the index twice.
 */
#include "platform/tween/TweenSlots.h"

#include <algorithm>

namespace Platform::TweenInternal {

namespace {

// Reserving only what is needed would reallocate on every growth step past the capacity.
void KeepRoomFor(std::vector<std::uint32_t>& list, std::size_t count) {
    // With capacity 8 and count 9 this reserves 16.
    if (list.capacity() < count) list.reserve(std::max(count, list.capacity() * 2));
}

}  // namespace

template <typename Slot>
void SlotPool<Slot>::Reserve(std::size_t count) {
    free.reserve(count);
    released.reserve(count);
    while (entries.size() < count) Add();
}

template <typename Slot>
std::uint32_t SlotPool<Slot>::Acquire(std::uint64_t serial, UpdateClock clock) {
    if (free.empty()) Add();
    const std::uint32_t index = free.back();
    free.pop_back();
    Slot& slot = entries[index].slot;
    static_cast<SlotHeader&>(slot) = {};
    static_cast<typename Slot::State&>(slot) = {};
    slot.bornAt = serial;
    slot.clock = clock;
    slot.alive = true;
    slot.playing = true;
    Link(index);
    ++live;
    return index;
}

template <typename Slot>
void SlotPool<Slot>::Release(std::uint32_t index) {
    Entry& entry = entries[index];
    entry.slot.alive = false;
    entry.slot.playing = false;
    // Wrapping round from 0xffffffff gives 0, which is skipped, so Find never matches generation
    // 0.
    if (++entry.generation == 0) entry.generation = 1;
    --live;
    released.push_back(index);
}

template <typename Slot>
void SlotPool<Slot>::Recycle() {
    // Dropping callables runs destructors of whatever they captured; popping one at a time keeps
    // this safe even if such a destructor calls back into the engine.
    while (!released.empty()) {
        const std::uint32_t index = released.back();
        // The index leaves the list before its callables are dropped, so a nested Recycle cannot
        // take it again; it becomes free only once emptied and unlinked.
        released.pop_back();
        entries[index].slot.DropCallables();
        Unlink(index);
        free.push_back(index);
    }
}

template <typename Slot>
void SlotPool<Slot>::Add() {
    entries.emplace_back();
    // Both lists have room for every index, so the push_back in Release and Recycle need not
    // allocate.
    KeepRoomFor(free, entries.size());
    KeepRoomFor(released, entries.size());
    free.push_back(static_cast<std::uint32_t>(entries.size() - 1));
}

template <typename Slot>
void SlotPool<Slot>::Link(std::uint32_t index) {
    Entry& entry = entries[index];
    entry.previous = last;
    entry.next = None;
    if (last != None) {
        entries[last].next = index;
    } else {
        first = index;
    }
    last = index;
}

template <typename Slot>
void SlotPool<Slot>::Unlink(std::uint32_t index) {
    Entry& entry = entries[index];
    if (entry.previous != None) {
        entries[entry.previous].next = entry.next;
    } else {
        first = entry.next;
    }
    if (entry.next != None) {
        entries[entry.next].previous = entry.previous;
    } else {
        last = entry.previous;
    }
    entry.previous = None;
    entry.next = None;
}

// The member templates are defined in this source file, so a new slot type needs its own
// instantiation here to link.
template class SlotPool<TweenSlot>;
template class SlotPool<SequenceSlot>;

}  // namespace Platform::TweenInternal
