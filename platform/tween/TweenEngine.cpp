/*
 * Moves tweens and sequences through time, held as slots in one store and reached by handles that
 * pair an index with a generation. Update steps the free tweens of one clock, then its top-level
 * sequences; a sequence converts its own time into a time for each child and drives it through the
 * same advance functions. Reaching the end leads to a finish step that runs OnComplete and may
 * kill. Getters, setters and callbacks can re-enter the engine, so calls that run them hold a
 * CallScope, which keeps killed slots in place until the outermost call ends.
 */
#include "platform/tween/TweenEngine.h"

#include "platform/engine/Errors.h"
#include "platform/tween/TweenSlots.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Platform {

using TweenInternal::None;
using TweenInternal::SequenceElement;
using TweenInternal::SequenceSlot;
using TweenInternal::TweenSlot;

namespace {

// Zero passes, which permits instant tweens and empty time steps; infinity needs the finite test
// because it would pass the comparison.
bool IsSeconds(float value) { return std::isfinite(value) && value >= 0.0f; }

// Sets a flag for the lifetime of the scope. Slots are never recycled while an engine call is
// running, so the flag may safely be cleared on a slot that was killed meanwhile.
class FlagScope {
public:
    explicit FlagScope(bool& flag_) : flag(flag_) { flag = true; }
    ~FlagScope() { flag = false; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& flag;
};

}  // namespace

TweenEngine::CallScope::CallScope(TweenEngine& engine_) : engine(engine_) { ++engine.depth; }

// If Update runs a callback that kills a tween, depth goes 1, 2, 1 and nothing is recycled; it
// reaches 0 when Update itself returns, and no walk or reference is using a slot any more.
TweenEngine::CallScope::~CallScope() {
    if (--engine.depth == 0) engine.Recycle();
}

TweenEngine::TweenEngine() : store(std::make_unique<TweenInternal::Slots>()) {}

// Defined here because the unique_ptr needs the full Slots type to delete it, and the header has
// only a forward declaration.
TweenEngine::~TweenEngine() = default;

// Static, because the handle brings its own engine. A default-made handle has none and resolves to
// null, like a stale one.
TweenSlot* TweenEngine::Resolve(const Tween& handle) {
    return handle.engine != nullptr ? handle.engine->FindTween(handle.slot, handle.generation) : nullptr;
}

SequenceSlot* TweenEngine::Resolve(const Sequence& handle) {
    return handle.engine != nullptr ? handle.engine->FindSequence(handle.slot, handle.generation) : nullptr;
}

TweenSlot* TweenEngine::FindTween(std::uint32_t slot, std::uint32_t generation) {
    return store->tweens.Find(slot, generation);
}

SequenceSlot* TweenEngine::FindSequence(std::uint32_t slot, std::uint32_t generation) {
    return store->sequences.Find(slot, generation);
}

int TweenEngine::TweenCapacity() const { return static_cast<int>(store->tweens.Capacity()); }

int TweenEngine::SequenceCapacity() const { return static_cast<int>(store->sequences.Capacity()); }

int TweenEngine::ActiveTweenCount() const { return store->tweens.LiveCount(); }

int TweenEngine::ActiveSequenceCount() const { return store->sequences.LiveCount(); }

void TweenEngine::SetCapacity(int tweenCount, int sequenceCount) {
    // Both counts are checked before either pool is touched, so one bad count leaves both as they
    // were.
    if (tweenCount < 0 || sequenceCount < 0) {
        RefuseFormat(
            "TweenEngine::SetCapacity: capacities must be >= 0, got %d tweens and %d sequences; nothing was "
            "allocated.",
            tweenCount, sequenceCount);
        return;
    }
    store->tweens.Reserve(static_cast<std::size_t>(tweenCount));
    store->sequences.Reserve(static_cast<std::size_t>(sequenceCount));
}

std::uint32_t TweenEngine::AcquireTweenSlot() {
    // The current serial is stamped on the slot as its birth mark. Update and the kill walks raise
    // the serial first and skip slots whose mark is not below their own number.
    const std::uint32_t index = store->tweens.Acquire(serial, defaultClock);
    store->tweens[index].ease = defaultEase;
    ++LiveOn(defaultClock);
    return index;
}

std::uint32_t TweenEngine::AcquireSequenceSlot() {
    const std::uint32_t index = store->sequences.Acquire(serial, defaultClock);
    ++LiveOn(defaultClock);
    return index;
}

// Works on the slot's own clock field by reference. The old count must drop before the field is
// overwritten, since the field says which count that is. Setting the same clock again leaves the
// counts unchanged.
void TweenEngine::SetClock(UpdateClock& slotClock, UpdateClock clock) {
    --LiveOn(slotClock);
    slotClock = clock;
    ++LiveOn(slotClock);
}

void TweenEngine::Recycle() {
    store->tweens.Recycle();
    store->sequences.Recycle();
}

// A missing getter or setter yields an empty handle, so chained setters on it do nothing. A bad
// duration still yields a tween, one that has no length and, without a delay, ends on its first
// step.
Tween TweenEngine::Create(TweenTrack track, float duration, const char* caller) {
    if (!track.IsValid()) {
        RefuseFormat("%s: both the getter and the setter must be given; no tween was created.", caller);
        return {};
    }
    if (!IsSeconds(duration)) {
        RefuseFormat("%s: the duration must be a finite number of seconds >= 0, got %g; using 0.", caller,
                     static_cast<double>(duration));
        duration = 0.0f;
    }
    const std::uint32_t index = AcquireTweenSlot();
    TweenSlot& t = store->tweens[index];
    t.track = std::move(track);
    t.duration = duration;
    return Tween(this, index, store->tweens.Generation(index));
}

// Each overload picks the track type for its value and passes its own name for the log. The getter
// is stored, not called: AdvanceTween captures the start value later.
Tween TweenEngine::To(TweenGetter<float> get, TweenSetter<float> set, float end, float duration) {
    return Create(TweenTrack::Float(std::move(get), std::move(set), end), duration, "TweenEngine::To(float)");
}

Tween TweenEngine::To(TweenGetter<Vector2> get, TweenSetter<Vector2> set, Vector2 end, float duration) {
    return Create(TweenTrack::Vec2(std::move(get), std::move(set), end), duration, "TweenEngine::To(Vector2)");
}

Tween TweenEngine::To(TweenGetter<Vector3> get, TweenSetter<Vector3> set, Vector3 end, float duration) {
    return Create(TweenTrack::Vec3(std::move(get), std::move(set), end), duration, "TweenEngine::To(Vector3)");
}

Tween TweenEngine::To(TweenGetter<Color> get, TweenSetter<Color> set, Color end, float duration) {
    return Create(TweenTrack::Rgba(std::move(get), std::move(set), end), duration, "TweenEngine::To(Color)");
}

Tween TweenEngine::To(TweenGetter<Quaternion> get, TweenSetter<Quaternion> set, Quaternion end, float duration) {
    return Create(TweenTrack::Rotation(std::move(get), std::move(set), end), duration, "TweenEngine::To(Quaternion)");
}

Tween TweenEngine::ToAngle(TweenGetter<float> get, TweenSetter<float> set, float endDegrees, float duration) {
    return Create(TweenTrack::Angle(std::move(get), std::move(set), endDegrees), duration, "TweenEngine::ToAngle");
}

Tween TweenEngine::ToEuler(TweenGetter<Vector3> get, TweenSetter<Vector3> set, Vector3 endDegrees, float duration) {
    return Create(TweenTrack::Euler(std::move(get), std::move(set), endDegrees), duration, "TweenEngine::ToEuler");
}

// RunElements walks the element list while callbacks run and relies on this refusal to keep the
// list from growing under it. The begun flag is not cleared by a rewind, so a looping sequence
// stays closed.
bool TweenEngine::AcceptsElements(const SequenceSlot& s, const char* caller) {
    if (s.parent != None) {
        RefuseFormat(
            "%s: the sequence is nested in another sequence, which fixed its timing when it was added; build "
            "it completely before adding it.",
            caller);
        return false;
    }
    if (s.begun) {
        RefuseFormat("%s: the sequence has already started playing; build it completely before its first update.",
                     caller);
        return false;
    }
    return true;
}

// Appending 0.5 s and then 0.3 s gives starts 0 and 0.5 and a duration of 0.8. Joining 1.0 s next
// starts it at 0.5 too and stretches the duration to 1.5, where the next append begins. Starts
// therefore never decrease, which RunElements needs to stop at the first element not yet reached.
void TweenEngine::Place(SequenceSlot& s, SequenceElement element, bool join) {
    element.start = join ? s.lastStart : s.duration;
    s.lastStart = element.start;
    s.duration = std::max(s.duration, element.start + element.length);
    s.elements.push_back(std::move(element));
}

Sequence TweenEngine::CreateSequence() {
    const std::uint32_t index = AcquireSequenceSlot();
    return Sequence(this, index, store->sequences.Generation(index));
}

void TweenEngine::Update(UpdateClock clock, float dt) {
    if (!IsSeconds(dt)) {
        RefuseFormat(
            "TweenEngine::Update: the time step must be a finite number of seconds >= 0, got %g; nothing was "
            "advanced.",
            static_cast<double>(dt));
        return;
    }
    CallScope scope(*this);
    auto& tweens = store->tweens;
    auto& sequences = store->sequences;
    // With the serial at 7, this walk is number 8. A tween made by one of its callbacks is born at
    // 8 or later and is skipped; the next update is at least 9 and moves it.
    const std::uint64_t now = ++serial;
    // Nothing lives on this clock (the physics clock, mostly): the walks below would skip every slot.
    if (LiveOn(clock) == 0) return;
    // Oldest first, so of two tweens writing one value the newer one wins. Slots made during
    // this walk are linked at the end and skipped by their serial.
    for (std::uint32_t i = tweens.First(); i != None; i = tweens.Next(i)) {
        TweenSlot& t = tweens[i];
        // Children of a sequence are left out because their parent moves them; stepping them here
        // as well would advance them twice.
        if (!t.alive || t.parent != None || !t.playing || t.complete || t.clock != clock || t.bornAt >= now) continue;
        // Set even while the delay is still running, and before user code can run.
        t.begun = true;
        // A negative position is delay still to wait: from -0.1, a step of 0.04 gives -0.06.
        // Whatever the step has beyond the delay goes into the motion.
        AdvanceTween(i, t.position + dt, false);
    }
    for (std::uint32_t i = sequences.First(); i != None; i = sequences.Next(i)) {
        SequenceSlot& s = sequences[i];
        // A busy sequence is one whose callback has called Update again; its outer advance is
        // still at work and keeps control of it.
        if (!s.alive || s.parent != None || !s.playing || s.complete || s.busy || s.clock != clock || s.bornAt >= now) {
            continue;
        }
        s.begun = true;
        AdvanceSequence(i, s.position + dt, false);
    }
}

// The target is a time within the current loop, not a step. With duration 1, three loops and
// position 0.9, a step of 0.3 gives target 1.2: one loop is counted, 0.2 carries over and the
// value is written for 0.2. The result is false once the tween has been killed, and true if it is
// waiting, moving or complete.
bool TweenEngine::AdvanceTween(std::uint32_t slot, float target, bool toEnd) {
    TweenSlot& t = store->tweens[slot];
    if (t.complete) return true;
    // Jumping to the end ignores the target and so cuts the delay short too.
    if (!toEnd && target < 0.0f) {
        t.position = target;
        return true;
    }
    // The start value is captured once. Later loops, and later turns of a parent sequence, begin
    // from that same value.
    if (!t.started) {
        t.started = true;
        t.track.CaptureStart();
        if (!t.alive) return false;
    }
    // State is settled before any getter, setter or callback runs, so one of them completing or
    // killing this tween leaves nothing for this call to overwrite.
    while (true) {
        // The strict comparison makes a target equal to the duration count as the end. It also
        // keeps a zero duration away from the division, as the target cannot be negative here.
        if (!toEnd && target < t.duration) {
            t.position = target;
            t.track.Apply(ApplyEase(t.ease, target / t.duration));
            return t.alive;
        }
        if (t.loops != -1) ++t.loopsDone;
        // Jumping to the end drops all remaining loops at once, unlike a sequence, which plays its
        // finite ones.
        const bool last = toEnd || (t.loops != -1 && t.loopsDone >= t.loops);
        if (last) {
            t.position = t.duration;
            t.complete = true;
            t.track.ApplyEnd();
            if (!t.alive) return false;
            return FinishTween(slot);
        }
        target -= t.duration;
        if (t.duration <= 0.0f) {
            // An endless zero-length tween would otherwise loop forever inside one update.
            t.position = 0.0f;
            // A finite count leaves here as well: a free zero-length tween with three loops spends
            // one update on each and completes in the third.
            t.track.ApplyEnd();
            return t.alive;
        }
    }
}

bool TweenEngine::FinishTween(std::uint32_t slot) {
    TweenSlot& t = store->tweens[slot];
    // A copy, because the callback may give its own tween a new OnComplete.
    const TweenCallback onComplete = t.onComplete;
    if (onComplete) onComplete();
    if (!t.alive) return false;
    // Tested after the callback, so the callback can still affect it. A child is kept although
    // complete, because its sequence may rewind it for another turn.
    if (t.parent == None && t.autoKill) {
        KillTweenNow(slot);
        return false;
    }
    return true;
}

// A tween that is already complete does not run OnComplete again. With thenKill it dies even when
// auto-kill is off.
void TweenEngine::CompleteTween(std::uint32_t slot, bool thenKill) {
    CallScope scope(*this);
    TweenSlot& t = store->tweens[slot];
    if (!t.complete) {
        t.begun = true;
        // False means auto-kill or a callback has already killed it, leaving nothing to do.
        if (!AdvanceTween(slot, 0.0f, true)) return;
    }
    if (thenKill) KillTweenNow(slot);
}

void TweenEngine::KillTween(std::uint32_t slot, bool complete) {
    if (complete) {
        CompleteTween(slot, true);
        return;
    }
    CallScope scope(*this);
    KillTweenNow(slot);
}

void TweenEngine::KillTweenNow(std::uint32_t slot) {
    TweenSlot& t = store->tweens[slot];
    // Makes a second kill a no-op, so OnKill runs once even if callbacks kill the same tween
    // again.
    if (!t.alive) return;
    // Released before OnKill, so the callback already finds the handle stale. The clock and the
    // callback are still read from the slot afterwards, which is why callers must hold a
    // CallScope.
    store->tweens.Release(slot);
    --LiveOn(t.clock);
    if (t.onKill) t.onKill();
}

// The target is a time within the current turn. With duration 2, two loops and position 1.5, a
// step of 1 gives 2.5: the elements run to 2, the sequence rewinds, and they run again to 0.5.
// False means the sequence has been killed.
bool TweenEngine::AdvanceSequence(std::uint32_t slot, float target, bool toEnd) {
    SequenceSlot& s = store->sequences[slot];
    if (s.complete || s.busy) return true;
    {
        FlagScope busy(s.busy);
        while (true) {
            toEnd = toEnd || s.pendingComplete;
            const bool reachEnd = toEnd || target >= s.duration;
            const float to = reachEnd ? s.duration : target;
            if (!RunElements(slot, to, reachEnd)) return false;
            // An element's callback asked for completion during a partial run. Going round again
            // plays the rest up to the end; elements already done are skipped.
            if (s.pendingComplete && !toEnd) {
                toEnd = true;
                if (!reachEnd) continue;
            }
            s.position = to;
            if (!reachEnd) return true;
            if (s.loops != -1) ++s.loopsDone;
            // Jumping to the end plays the remaining finite loops (their callbacks included) but
            // only the current turn of an endless one.
            const bool last = s.loops != -1 ? s.loopsDone >= s.loops : toEnd;
            if (last) break;
            target -= s.duration;
            // Clears the done flags, without which the next turn would play nothing. It also
            // writes start values through setters, which may kill the sequence.
            RewindSequence(slot);
            if (!s.alive) return false;
            s.position = 0.0f;
            // A zero-length sequence plays one turn per update, since its target would never
            // shrink. When jumping to the end the loop count ends it instead.
            if (s.duration <= 0.0f && !toEnd) return true;
        }
        s.complete = true;
        s.pendingComplete = false;
    }
    // The busy flag is down by now and complete is set, so an OnComplete that completes or kills
    // its own sequence is handled directly and not deferred.
    return FinishSequence(slot);
}

bool TweenEngine::RunElements(std::uint32_t slot, float to, bool reachEnd) {
    // Elements are added in order of their start, so the first one not yet reached ends the walk.
    // The element list cannot change here: a sequence that has begun accepts no new elements.
    for (std::size_t i = 0;; ++i) {
        SequenceSlot& s = store->sequences[slot];
        // The previous element may have run user code that killed this sequence.
        if (!s.alive) return false;
        if (i >= s.elements.size()) return true;
        reachEnd = reachEnd || s.pendingComplete;
        SequenceElement& e = s.elements[i];
        if (e.done) continue;
        if (!reachEnd && to < e.start) return true;
        const float local = to - e.start;
        // Reaching the end finishes every element without trusting the subtraction, which can
        // round to just under the length.
        const bool elementEnds = reachEnd || local >= e.length;
        switch (e.kind) {
            case SequenceElement::Kind::Interval:
                e.done = elementEnds;
                break;
            case SequenceElement::Kind::Callback:
                e.done = true;
                if (e.callback) e.callback();
                break;
            case SequenceElement::Kind::Tween: {
                e.done = elementEnds;
                TweenSlot* t = FindTween(e.child, e.childGeneration);
                if (t == nullptr || t->complete) {
                    e.done = true;
                    break;
                }
                t->begun = true;
                // The child counts time within its own loop, and its delay comes once, before the
                // first. With delay 0.2, duration 1, one loop done and local time 1.5, the target
                // is 0.3; at local time 0.1 with no loop done it is -0.1, still waiting.
                const float childTarget = local - t->delay - static_cast<float>(t->loopsDone) * t->duration;
                // The result is ignored: a child that died does not stop the sequence, and the
                // lookup skips it if it comes up again.
                AdvanceTween(e.child, childTarget, elementEnds);
                break;
            }
            case SequenceElement::Kind::Sequence: {
                e.done = elementEnds;
                SequenceSlot* c = FindSequence(e.child, e.childGeneration);
                if (c == nullptr || c->complete) {
                    e.done = true;
                    break;
                }
                c->begun = true;
                // A nested sequence has no delay to subtract. With duration 0.5 and one turn done,
                // local time 0.7 becomes 0.2.
                const float childTarget = local - static_cast<float>(c->loopsDone) * c->duration;
                AdvanceSequence(e.child, childTarget, elementEnds);
                break;
            }
        }
    }
}

void TweenEngine::RewindSequence(std::uint32_t slot) {
    // Backwards, so that chained tweens of one value leave it where the first one started.
    for (std::size_t i = store->sequences[slot].elements.size(); i-- > 0;) {
        SequenceSlot& s = store->sequences[slot];
        // Writing a start value runs a setter, which may have killed the sequence in the previous
        // step.
        if (!s.alive) return;
        SequenceElement& e = s.elements[i];
        e.done = false;
        if (e.kind == SequenceElement::Kind::Tween) {
            if (TweenSlot* t = FindTween(e.child, e.childGeneration)) {
                // AdvanceTween returns at once for a complete tween, so this must be cleared. The
                // position goes back to the full delay, which is waited out again in every turn.
                t->complete = false;
                t->position = -t->delay;
                t->loopsDone = 0;
                // A tween that has not started has no captured start value to write back.
                if (t->started) t->track.ApplyStart();
            }
        } else if (e.kind == SequenceElement::Kind::Sequence) {
            if (SequenceSlot* c = FindSequence(e.child, e.childGeneration)) {
                RewindSequence(e.child);
                c->complete = false;
                c->position = 0.0f;
                c->loopsDone = 0;
            }
        }
    }
}

bool TweenEngine::FinishSequence(std::uint32_t slot) {
    SequenceSlot& s = store->sequences[slot];
    const TweenCallback onComplete = s.onComplete;
    if (onComplete) onComplete();
    if (!s.alive) return false;
    // A kill requested while the sequence was busy is carried out here, even for a nested one.
    // Otherwise a nested sequence stays alive for its parent to rewind.
    if (s.pendingKill || (s.parent == None && s.autoKill)) {
        KillSequenceNow(slot);
        return false;
    }
    return true;
}

void TweenEngine::CompleteSequence(std::uint32_t slot, bool thenKill) {
    CallScope scope(*this);
    SequenceSlot& s = store->sequences[slot];
    if (s.busy) {
        // Its timeline is running further up the stack; finishing it here would play elements
        // twice. The running advance sees the request and completes it in order.
        s.pendingComplete = true;
        // Once a kill is requested, a later plain completion in the same run does not cancel it.
        s.pendingKill = s.pendingKill || thenKill;
        return;
    }
    if (!s.complete) {
        s.begun = true;
        if (!AdvanceSequence(slot, 0.0f, true)) return;
    }
    if (thenKill) KillSequenceNow(slot);
}

void TweenEngine::KillSequence(std::uint32_t slot, bool complete) {
    if (complete) {
        CompleteSequence(slot, true);
        return;
    }
    CallScope scope(*this);
    // A plain kill is not deferred when the sequence is busy: RunElements finds it dead after the
    // current element and the advance unwinds.
    KillSequenceNow(slot);
}

void TweenEngine::KillSequenceNow(std::uint32_t slot) {
    SequenceSlot& s = store->sequences[slot];
    if (!s.alive) return;
    // Released before its children, so their OnKill callbacks already find the sequence gone. Its
    // own OnKill follows after all of theirs.
    store->sequences.Release(slot);
    --LiveOn(s.clock);
    for (std::size_t i = 0; i < s.elements.size(); ++i) {
        const SequenceElement& e = s.elements[i];
        if (e.kind == SequenceElement::Kind::Tween) {
            // Looked up afresh each time, because the OnKill of an earlier child may have killed
            // this one.
            if (FindTween(e.child, e.childGeneration) != nullptr) KillTweenNow(e.child);
        } else if (e.kind == SequenceElement::Kind::Sequence) {
            if (FindSequence(e.child, e.childGeneration) != nullptr) KillSequenceNow(e.child);
        }
    }
    if (s.onKill) s.onKill();
}

// Climbs to the outermost sequence and asks that one alone, since its advance drives everything
// nested below it.
bool TweenEngine::SequencePlays(std::uint32_t slot) const {
    const SequenceSlot* s = &store->sequences[slot];
    while (s->parent != None) s = &store->sequences[s->parent];
    return s->alive && s->playing && !s->complete;
}

void TweenEngine::PauseAll() { SetPlaying(false, nullptr); }

void TweenEngine::PlayAll() { SetPlaying(true, nullptr); }

void TweenEngine::KillAll(bool complete) {
    CallScope scope(*this);
    auto& tweens = store->tweens;
    auto& sequences = store->sequences;
    const std::uint64_t now = ++serial;
    for (std::uint32_t i = tweens.First(); i != None; i = tweens.Next(i)) {
        const TweenSlot& t = tweens[i];
        // Children are left to their sequence: killed here first, they would be missing when it
        // completes its timeline in order.
        if (t.alive && t.parent == None && t.bornAt < now) KillTween(i, complete);
    }
    for (std::uint32_t i = sequences.First(); i != None; i = sequences.Next(i)) {
        const SequenceSlot& s = sequences[i];
        if (s.alive && s.parent == None && s.bornAt < now) KillSequence(i, complete);
    }
}

int TweenEngine::KillTweensOf(const void* target, bool complete) {
    if (target == nullptr) {
        RefuseFormat(
            "TweenEngine::KillTweensOf: the target is null, which would match every tween without a target; "
            "nothing was killed.");
        return 0;
    }
    CallScope scope(*this);
    auto& tweens = store->tweens;
    const std::uint64_t now = ++serial;
    int killed = 0;
    for (std::uint32_t i = tweens.First(); i != None; i = tweens.Next(i)) {
        const TweenSlot& t = tweens[i];
        // There is no parent test, so tweens inside sequences match too. One already killed by an
        // earlier tween's callback is passed over and not counted.
        if (!t.alive || t.target != target || t.bornAt >= now) continue;
        KillTween(i, complete);
        ++killed;
    }
    return killed;
}

int TweenEngine::KillById(std::string_view id, bool complete) {
    CallScope scope(*this);
    auto& tweens = store->tweens;
    auto& sequences = store->sequences;
    const std::uint64_t now = ++serial;
    int killed = 0;
    for (std::uint32_t i = tweens.First(); i != None; i = tweens.Next(i)) {
        const TweenSlot& t = tweens[i];
        // Children are neither matched nor counted; killing one sequence that holds five tweens
        // returns 1.
        if (!t.alive || t.parent != None || t.bornAt >= now || t.id != id) continue;
        KillTween(i, complete);
        ++killed;
    }
    for (std::uint32_t i = sequences.First(); i != None; i = sequences.Next(i)) {
        const SequenceSlot& s = sequences[i];
        if (!s.alive || s.parent != None || s.bornAt >= now || s.id != id) continue;
        KillSequence(i, complete);
        ++killed;
    }
    return killed;
}

int TweenEngine::PauseById(std::string_view id) { return SetPlaying(false, &id); }

int TweenEngine::PlayById(std::string_view id) { return SetPlaying(true, &id); }

// No CallScope or new serial is needed, because this runs no callbacks and kills nothing. Children
// keep their own flag and follow their outermost sequence.
int TweenEngine::SetPlaying(bool playing, const std::string_view* id) {
    auto& tweens = store->tweens;
    auto& sequences = store->sequences;
    int changed = 0;
    for (std::uint32_t i = tweens.First(); i != None; i = tweens.Next(i)) {
        TweenSlot& t = tweens[i];
        if (!t.alive || t.parent != None || (id != nullptr && t.id != *id)) continue;
        t.playing = playing;
        // Counts matches, including those that were already in the requested state.
        ++changed;
    }
    for (std::uint32_t i = sequences.First(); i != None; i = sequences.Next(i)) {
        SequenceSlot& s = sequences[i];
        if (!s.alive || s.parent != None || (id != nullptr && s.id != *id)) continue;
        s.playing = playing;
        ++changed;
    }
    return changed;
}

}  // namespace Platform
