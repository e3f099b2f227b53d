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
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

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
    int TweenCapacity() const { return static_cast<int>(tweens.size()); }
    /// Slots currently allocated for sequences.
    int SequenceCapacity() const { return static_cast<int>(sequences.size()); }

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
    int ActiveTweenCount() const { return activeTweens; }
    /// Live sequences, nested ones included.
    int ActiveSequenceCount() const { return activeSequences; }

private:
    friend class Tween;
    friend class Sequence;

    static constexpr std::uint32_t None = 0xffffffffu;
    /// Room every sequence slot keeps for its elements; longer timelines grow it once.
    static constexpr std::size_t ElementsPerSequence = 8;

    struct TweenSlot {
        TweenTrack track;
        TweenCallback onComplete;
        TweenCallback onKill;
        std::string id;
        const void* target = nullptr;
        float duration = 0.0f;
        float delay = 0.0f;
        /// Seconds into the current loop; negative while the delay runs.
        float position = 0.0f;
        int loops = 1;
        int loopsDone = 0;
        /// The engine's call serial when it was created; a walk skips slots made after it began.
        std::uint64_t bornAt = 0;
        std::uint32_t generation = 1;
        /// The sequence slot that drives it, or None.
        std::uint32_t parent = None;
        /// Neighbours in the list of live slots, oldest first; updates walk it in that order.
        std::uint32_t previous = None;
        std::uint32_t next = None;
        Ease ease = Ease::Linear;
        UpdateClock clock = UpdateClock::ScaledFrame;
        bool alive = false;
        bool playing = false;
        /// Has been updated (or reached by its sequence) at least once.
        bool begun = false;
        /// The delay is over and the start value has been read.
        bool started = false;
        bool complete = false;
        bool autoKill = true;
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

    struct SequenceSlot {
        std::vector<SequenceElement> elements;
        TweenCallback onComplete;
        TweenCallback onKill;
        std::string id;
        float duration = 0.0f;
        /// Seconds into the current loop.
        float position = 0.0f;
        /// Start of the most recently added element, where Join places the next one.
        float lastStart = 0.0f;
        int loops = 1;
        int loopsDone = 0;
        std::uint64_t bornAt = 0;
        std::uint32_t generation = 1;
        std::uint32_t parent = None;
        std::uint32_t previous = None;
        std::uint32_t next = None;
        UpdateClock clock = UpdateClock::ScaledFrame;
        bool alive = false;
        bool playing = false;
        bool begun = false;
        bool complete = false;
        bool autoKill = true;
        /// Its timeline is being advanced further up the call stack.
        bool busy = false;
        /// Complete() or Kill(true) arrived while busy; the running advance finishes the job.
        bool pendingComplete = false;
        bool pendingKill = false;
    };

    /// The live slots of one kind in creation order. Killed slots stay linked until recycled, so a
    /// walk may go on from a slot that a callback has just killed.
    struct Chain {
        std::uint32_t first = None;
        std::uint32_t last = None;
    };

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

    static TweenSlot* Resolve(const Tween& handle);
    static SequenceSlot* Resolve(const Sequence& handle);

    Tween Create(TweenTrack track, float duration, const char* caller);
    /// Whether elements may still be added to `s`; logs why not, naming `caller`.
    static bool AcceptsElements(const SequenceSlot& s, const char* caller);
    /// Puts `element` after everything so far, or with `join` at the previous element's start.
    static void Place(SequenceSlot& s, SequenceElement element, bool join);
    std::uint32_t AcquireTweenSlot();
    std::uint32_t AcquireSequenceSlot();
    /// Moves a live slot to another clock, keeping the per-clock counts.
    void SetClock(UpdateClock& slotClock, UpdateClock clock);
    int& LiveOn(UpdateClock clock) { return liveByClock[static_cast<std::size_t>(clock)]; }
    void AddTweenSlot();
    void AddSequenceSlot();
    void Recycle();

    TweenSlot* FindTween(std::uint32_t slot, std::uint32_t generation);
    SequenceSlot* FindSequence(std::uint32_t slot, std::uint32_t generation);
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

    std::deque<TweenSlot> tweens;
    std::deque<SequenceSlot> sequences;
    Chain tweenChain;
    Chain sequenceChain;
    std::vector<std::uint32_t> freeTweens;
    std::vector<std::uint32_t> freeSequences;
    /// Killed slots waiting for the outermost engine call to return.
    std::vector<std::uint32_t> releasedTweens;
    std::vector<std::uint32_t> releasedSequences;
    std::uint64_t serial = 0;
    int depth = 0;
    int activeTweens = 0;
    int activeSequences = 0;
    /// Live tweens and sequences per clock, nested ones included: a clock with none is not walked.
    std::array<int, 3> liveByClock{};
    Ease defaultEase = Ease::Linear;
    UpdateClock defaultClock = UpdateClock::ScaledFrame;
};

}  // namespace Platform
