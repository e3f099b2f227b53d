#pragma once

#include "platform/engine/Color.h"
#include "platform/engine/Quaternion.h"
#include "platform/engine/Vector2.h"
#include "platform/engine/Vector3.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenCallback.h"
#include "platform/tween/TweenTrack.h"
#include "platform/tween/UpdateClock.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

namespace Platform {

namespace TweenInternal {
struct TweenSlot;
struct SequenceSlot;
struct SequenceElement;
struct Slots;
}  // namespace TweenInternal

/// Runs the tweens and sequences of one scene. The main loop calls Update once per frame for
/// each frame clock and once per physics step. Within the preallocated capacity, creating,
/// running and killing tweens and sequences allocates nothing; past it the engine grows.
///
/// Callbacks (OnComplete, OnKill, sequence callbacks) may create, kill, pause or complete any
/// tween or sequence, also during Update: a killed slot is only recycled once the outermost
/// engine call returns, and anything created during an update first moves on the next one.
/// The destructor runs no callbacks.
class TweenEngine {
public:
    TweenEngine();
    ~TweenEngine();
    TweenEngine(const TweenEngine&) = delete;
    TweenEngine& operator=(const TweenEngine&) = delete;

    /// Preallocates slots for this many live tweens and sequences; the game uses 500 and 100.
    /// Never shrinks.
    void SetCapacity(int tweens, int sequences);
    /// Slots currently allocated for tweens (grows past SetCapacity when needed).
    int TweenCapacity() const;
    /// Slots currently allocated for sequences.
    int SequenceCapacity() const;

    /// Ease given to tweens created from now on. Default Linear.
    void SetDefaultEase(Ease ease) { defaultEase = ease; }
    Ease GetDefaultEase() const { return defaultEase; }
    /// Clock given to tweens and sequences created from now on. Default ScaledFrame.
    void SetDefaultUpdate(UpdateClock clock) { defaultClock = clock; }
    UpdateClock GetDefaultUpdate() const { return defaultClock; }

    /// A tween from the getter's value (read when it starts moving) to `end` over `duration`
    /// seconds, written through the setter. It plays by itself from the next update.
    Tween To(TweenGetter<float> get, TweenSetter<float> set, float end, float duration);
    Tween To(TweenGetter<Vector2> get, TweenSetter<Vector2> set, Vector2 end, float duration);
    Tween To(TweenGetter<Vector3> get, TweenSetter<Vector3> set, Vector3 end, float duration);
    /// Every channel on its own.
    Tween To(TweenGetter<Color> get, TweenSetter<Color> set, Color end, float duration);
    /// Spherical interpolation.
    Tween To(TweenGetter<Quaternion> get, TweenSetter<Quaternion> set, Quaternion end, float duration);
    /// An angle in degrees turning the shortest way to `endDegrees`.
    Tween ToAngle(TweenGetter<float> get, TweenSetter<float> set, float endDegrees, float duration);
    /// Euler angles in degrees, each axis turning the shortest way.
    Tween ToEuler(TweenGetter<Vector3> get, TweenSetter<Vector3> set, Vector3 endDegrees, float duration);
    /// A new, empty sequence; it plays by itself from the next update.
    Sequence CreateSequence();

    /// Advances every playing tween and sequence of `clock` by `dt` seconds (>= 0).
    void Update(UpdateClock clock, float dt);
    /// Pauses every tween and sequence.
    void PauseAll();
    /// Plays every paused tween and sequence, including those paused by game code.
    void PlayAll();
    /// Kills every tween and sequence that exists now (completing them first with `complete`).
    /// Those created by the kill callbacks survive.
    void KillAll(bool complete = false);
    /// Kills every tween whose target is `target`, also those inside sequences (which then skip
    /// them). Returns how many were killed.
    int KillTweensOf(const void* target, bool complete = false);
    /// Kills every tween and sequence (outside sequences) whose id is exactly `id`; returns how many.
    int KillById(std::string_view id, bool complete = false);
    /// Pauses every tween and sequence (outside sequences) whose id is exactly `id`; returns how many.
    int PauseById(std::string_view id);
    /// Plays every tween and sequence (outside sequences) whose id is exactly `id`; returns how many.
    int PlayById(std::string_view id);

    /// Live tweens, those inside sequences included.
    int ActiveTweenCount() const;
    /// Live sequences, nested ones included.
    int ActiveSequenceCount() const;

private:
    friend class Tween;
    friend class Sequence;

    /// Counts nested engine calls; the outermost one recycles the slots killed meanwhile.
    class CallScope {
    public:
        explicit CallScope(TweenEngine& engine_);
        ~CallScope();
        CallScope(const CallScope&) = delete;
        CallScope& operator=(const CallScope&) = delete;

    private:
        TweenEngine& engine;
    };

    static TweenInternal::TweenSlot* Resolve(const Tween& handle);
    static TweenInternal::SequenceSlot* Resolve(const Sequence& handle);

    Tween Create(TweenTrack track, float duration, const char* caller);
    /// Whether elements may still be added to `s`; logs why not, naming `caller`.
    static bool AcceptsElements(const TweenInternal::SequenceSlot& s, const char* caller);
    /// Puts `element` after everything so far, or with `join` at the previous element's start.
    static void Place(TweenInternal::SequenceSlot& s, TweenInternal::SequenceElement element, bool join);
    std::uint32_t AcquireTweenSlot();
    std::uint32_t AcquireSequenceSlot();
    /// Moves a live slot to another clock, keeping the per-clock counts.
    void SetClock(UpdateClock& slotClock, UpdateClock clock);
    int& LiveOn(UpdateClock clock) { return liveByClock[static_cast<std::size_t>(clock)]; }
    void Recycle();
    /// Plays or pauses the live tweens and sequences outside sequences whose id is `*id` (every
    /// one when `id` is null); returns how many.
    int SetPlaying(bool playing, const std::string_view* id);

    TweenInternal::TweenSlot* FindTween(std::uint32_t slot, std::uint32_t generation);
    TweenInternal::SequenceSlot* FindSequence(std::uint32_t slot, std::uint32_t generation);
    bool SequencePlays(std::uint32_t slot) const;

    bool AdvanceTween(std::uint32_t slot, float target, bool toEnd);
    bool FinishTween(std::uint32_t slot);
    void CompleteTween(std::uint32_t slot, bool thenKill);
    void KillTween(std::uint32_t slot, bool complete);
    void KillTweenNow(std::uint32_t slot);

    bool AdvanceSequence(std::uint32_t slot, float target, bool toEnd);
    bool RunElements(std::uint32_t slot, float to, bool reachEnd);
    void RewindSequence(std::uint32_t slot);
    bool FinishSequence(std::uint32_t slot);
    void CompleteSequence(std::uint32_t slot, bool thenKill);
    void KillSequence(std::uint32_t slot, bool complete);
    void KillSequenceNow(std::uint32_t slot);

    std::unique_ptr<TweenInternal::Slots> store;
    std::uint64_t serial = 0;
    int depth = 0;
    /// Live tweens and sequences per clock, nested ones included: a clock with none is not walked.
    std::array<int, 3> liveByClock{};
    Ease defaultEase = Ease::Linear;
    UpdateClock defaultClock = UpdateClock::ScaledFrame;
};

}  // namespace Platform
