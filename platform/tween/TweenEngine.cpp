#include "platform/tween/TweenEngine.h"

#include "platform/engine/Errors.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Platform {

namespace {

bool IsSeconds(float value) { return std::isfinite(value) && value >= 0.0f; }

// Reserving only what is needed would reallocate on every growth step past the capacity.
template <typename T>
void KeepRoomFor(std::vector<T>& list, std::size_t count) {
    if (list.capacity() < count) list.reserve(std::max(count, list.capacity() * 2));
}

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

template <typename Slots, typename Chain>
void Link(Slots& slots, Chain& chain, std::uint32_t index, std::uint32_t none) {
    auto& slot = slots[index];
    slot.previous = chain.last;
    slot.next = none;
    if (chain.last != none) {
        slots[chain.last].next = index;
    } else {
        chain.first = index;
    }
    chain.last = index;
}

template <typename Slots, typename Chain>
void Unlink(Slots& slots, Chain& chain, std::uint32_t index, std::uint32_t none) {
    auto& slot = slots[index];
    if (slot.previous != none) {
        slots[slot.previous].next = slot.next;
    } else {
        chain.first = slot.next;
    }
    if (slot.next != none) {
        slots[slot.next].previous = slot.previous;
    } else {
        chain.last = slot.previous;
    }
    slot.previous = none;
    slot.next = none;
}

}  // namespace

TweenEngine::CallScope::CallScope(TweenEngine& engine_) : engine(engine_) { ++engine.depth; }

TweenEngine::CallScope::~CallScope() {
    if (--engine.depth == 0) engine.Recycle();
}

TweenEngine::TweenEngine() = default;

TweenEngine::~TweenEngine() = default;

TweenEngine::TweenSlot* TweenEngine::Resolve(const Tween& handle) {
    return handle.engine != nullptr ? handle.engine->FindTween(handle.slot, handle.generation) : nullptr;
}

TweenEngine::SequenceSlot* TweenEngine::Resolve(const Sequence& handle) {
    return handle.engine != nullptr ? handle.engine->FindSequence(handle.slot, handle.generation) : nullptr;
}

TweenEngine::TweenSlot* TweenEngine::FindTween(std::uint32_t slot, std::uint32_t generation) {
    if (slot >= tweens.size()) return nullptr;
    TweenSlot& t = tweens[slot];
    return t.alive && t.generation == generation ? &t : nullptr;
}

TweenEngine::SequenceSlot* TweenEngine::FindSequence(std::uint32_t slot, std::uint32_t generation) {
    if (slot >= sequences.size()) return nullptr;
    SequenceSlot& s = sequences[slot];
    return s.alive && s.generation == generation ? &s : nullptr;
}

void TweenEngine::SetCapacity(int tweenCount, int sequenceCount) {
    if (tweenCount < 0 || sequenceCount < 0) {
        RefuseFormat(
            "TweenEngine::SetCapacity: capacities must be >= 0, got %d tweens and %d sequences; nothing was "
            "allocated.",
            tweenCount, sequenceCount);
        return;
    }
    const auto wantTweens = static_cast<std::size_t>(tweenCount);
    const auto wantSequences = static_cast<std::size_t>(sequenceCount);
    freeTweens.reserve(wantTweens);
    releasedTweens.reserve(wantTweens);
    freeSequences.reserve(wantSequences);
    releasedSequences.reserve(wantSequences);
    while (tweens.size() < wantTweens) AddTweenSlot();
    while (sequences.size() < wantSequences) AddSequenceSlot();
}

void TweenEngine::AddTweenSlot() {
    tweens.emplace_back();
    KeepRoomFor(freeTweens, tweens.size());
    KeepRoomFor(releasedTweens, tweens.size());
    freeTweens.push_back(static_cast<std::uint32_t>(tweens.size() - 1));
}

void TweenEngine::AddSequenceSlot() {
    sequences.emplace_back().elements.reserve(ElementsPerSequence);
    KeepRoomFor(freeSequences, sequences.size());
    KeepRoomFor(releasedSequences, sequences.size());
    freeSequences.push_back(static_cast<std::uint32_t>(sequences.size() - 1));
}

std::uint32_t TweenEngine::AcquireTweenSlot() {
    if (freeTweens.empty()) AddTweenSlot();
    const std::uint32_t index = freeTweens.back();
    freeTweens.pop_back();
    TweenSlot& t = tweens[index];
    t.target = nullptr;
    t.duration = 0.0f;
    t.delay = 0.0f;
    t.position = 0.0f;
    t.loops = 1;
    t.loopsDone = 0;
    t.bornAt = serial;
    t.parent = None;
    t.ease = defaultEase;
    t.clock = defaultClock;
    t.alive = true;
    ++LiveOn(t.clock);
    t.playing = true;
    t.begun = false;
    t.started = false;
    t.complete = false;
    t.autoKill = true;
    Link(tweens, tweenChain, index, None);
    ++activeTweens;
    return index;
}

void TweenEngine::SetClock(UpdateClock& slotClock, UpdateClock clock) {
    --LiveOn(slotClock);
    slotClock = clock;
    ++LiveOn(slotClock);
}

std::uint32_t TweenEngine::AcquireSequenceSlot() {
    if (freeSequences.empty()) AddSequenceSlot();
    const std::uint32_t index = freeSequences.back();
    freeSequences.pop_back();
    SequenceSlot& s = sequences[index];
    s.duration = 0.0f;
    s.position = 0.0f;
    s.lastStart = 0.0f;
    s.loops = 1;
    s.loopsDone = 0;
    s.bornAt = serial;
    s.parent = None;
    s.clock = defaultClock;
    s.alive = true;
    ++LiveOn(s.clock);
    s.playing = true;
    s.begun = false;
    s.complete = false;
    s.autoKill = true;
    s.busy = false;
    s.pendingComplete = false;
    s.pendingKill = false;
    Link(sequences, sequenceChain, index, None);
    ++activeSequences;
    return index;
}

void TweenEngine::Recycle() {
    // Dropping callables runs destructors of whatever they captured; popping one at a time keeps
    // this safe even if such a destructor calls back into the engine.
    while (!releasedTweens.empty()) {
        const std::uint32_t index = releasedTweens.back();
        releasedTweens.pop_back();
        TweenSlot& t = tweens[index];
        t.track.Reset();
        t.onComplete.Reset();
        t.onKill.Reset();
        t.id.clear();
        Unlink(tweens, tweenChain, index, None);
        freeTweens.push_back(index);
    }
    while (!releasedSequences.empty()) {
        const std::uint32_t index = releasedSequences.back();
        releasedSequences.pop_back();
        SequenceSlot& s = sequences[index];
        s.elements.clear();
        s.onComplete.Reset();
        s.onKill.Reset();
        s.id.clear();
        Unlink(sequences, sequenceChain, index, None);
        freeSequences.push_back(index);
    }
}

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
    TweenSlot& t = tweens[index];
    t.track = std::move(track);
    t.duration = duration;
    return Tween(this, index, t.generation);
}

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

void TweenEngine::Place(SequenceSlot& s, SequenceElement element, bool join) {
    element.start = join ? s.lastStart : s.duration;
    s.lastStart = element.start;
    s.duration = std::max(s.duration, element.start + element.length);
    s.elements.push_back(std::move(element));
}

Sequence TweenEngine::CreateSequence() {
    const std::uint32_t index = AcquireSequenceSlot();
    return Sequence(this, index, sequences[index].generation);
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
    const std::uint64_t now = ++serial;
    // Nothing lives on this clock (the physics clock, mostly): the walks below would skip every slot.
    if (LiveOn(clock) == 0) return;
    // Oldest first, so of two tweens writing one value the newer one wins. Slots made during
    // this walk are linked at the end and skipped by their serial.
    for (std::uint32_t i = tweenChain.first; i != None; i = tweens[i].next) {
        TweenSlot& t = tweens[i];
        if (!t.alive || t.parent != None || !t.playing || t.complete || t.clock != clock || t.bornAt >= now) continue;
        t.begun = true;
        AdvanceTween(i, t.position + dt, false);
    }
    for (std::uint32_t i = sequenceChain.first; i != None; i = sequences[i].next) {
        SequenceSlot& s = sequences[i];
        if (!s.alive || s.parent != None || !s.playing || s.complete || s.busy || s.clock != clock || s.bornAt >= now) {
            continue;
        }
        s.begun = true;
        AdvanceSequence(i, s.position + dt, false);
    }
}

bool TweenEngine::AdvanceTween(std::uint32_t slot, float target, bool toEnd) {
    TweenSlot& t = tweens[slot];
    if (t.complete) return true;
    if (!toEnd && target < 0.0f) {
        t.position = target;
        return true;
    }
    if (!t.started) {
        t.started = true;
        t.track.CaptureStart();
        if (!t.alive) return false;
    }
    // State is settled before any getter, setter or callback runs, so one of them completing or
    // killing this tween leaves nothing for this call to overwrite.
    while (true) {
        if (!toEnd && target < t.duration) {
            t.position = target;
            t.track.Apply(ApplyEase(t.ease, target / t.duration));
            return t.alive;
        }
        if (t.loops != -1) ++t.loopsDone;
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
            t.track.ApplyEnd();
            return t.alive;
        }
    }
}

bool TweenEngine::FinishTween(std::uint32_t slot) {
    TweenSlot& t = tweens[slot];
    // A copy, because the callback may give its own tween a new OnComplete.
    const TweenCallback onComplete = t.onComplete;
    if (onComplete) onComplete();
    if (!t.alive) return false;
    if (t.parent == None && t.autoKill) {
        KillTweenNow(slot);
        return false;
    }
    return true;
}

void TweenEngine::CompleteTween(std::uint32_t slot, bool thenKill) {
    CallScope scope(*this);
    TweenSlot& t = tweens[slot];
    if (!t.complete) {
        t.begun = true;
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
    TweenSlot& t = tweens[slot];
    if (!t.alive) return;
    t.alive = false;
    --LiveOn(t.clock);
    t.playing = false;
    if (++t.generation == 0) t.generation = 1;
    --activeTweens;
    releasedTweens.push_back(slot);
    if (t.onKill) t.onKill();
}

bool TweenEngine::AdvanceSequence(std::uint32_t slot, float target, bool toEnd) {
    SequenceSlot& s = sequences[slot];
    if (s.complete || s.busy) return true;
    {
        FlagScope busy(s.busy);
        while (true) {
            toEnd = toEnd || s.pendingComplete;
            const bool reachEnd = toEnd || target >= s.duration;
            const float to = reachEnd ? s.duration : target;
            if (!RunElements(slot, to, reachEnd)) return false;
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
            RewindSequence(slot);
            if (!s.alive) return false;
            s.position = 0.0f;
            if (s.duration <= 0.0f && !toEnd) return true;
        }
        s.complete = true;
        s.pendingComplete = false;
    }
    return FinishSequence(slot);
}

bool TweenEngine::RunElements(std::uint32_t slot, float to, bool reachEnd) {
    // Elements are added in order of their start, so the first one not yet reached ends the walk.
    // The element list cannot change here: a sequence that has begun accepts no new elements.
    for (std::size_t i = 0;; ++i) {
        SequenceSlot& s = sequences[slot];
        if (!s.alive) return false;
        if (i >= s.elements.size()) return true;
        reachEnd = reachEnd || s.pendingComplete;
        SequenceElement& e = s.elements[i];
        if (e.done) continue;
        if (!reachEnd && to < e.start) return true;
        const float local = to - e.start;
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
                const float childTarget = local - t->delay - static_cast<float>(t->loopsDone) * t->duration;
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
                const float childTarget = local - static_cast<float>(c->loopsDone) * c->duration;
                AdvanceSequence(e.child, childTarget, elementEnds);
                break;
            }
        }
    }
}

void TweenEngine::RewindSequence(std::uint32_t slot) {
    // Backwards, so that chained tweens of one value leave it where the first one started.
    for (std::size_t i = sequences[slot].elements.size(); i-- > 0;) {
        SequenceSlot& s = sequences[slot];
        if (!s.alive) return;
        SequenceElement& e = s.elements[i];
        e.done = false;
        if (e.kind == SequenceElement::Kind::Tween) {
            if (TweenSlot* t = FindTween(e.child, e.childGeneration)) {
                t->complete = false;
                t->position = -t->delay;
                t->loopsDone = 0;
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
    SequenceSlot& s = sequences[slot];
    const TweenCallback onComplete = s.onComplete;
    if (onComplete) onComplete();
    if (!s.alive) return false;
    if (s.pendingKill || (s.parent == None && s.autoKill)) {
        KillSequenceNow(slot);
        return false;
    }
    return true;
}

void TweenEngine::CompleteSequence(std::uint32_t slot, bool thenKill) {
    CallScope scope(*this);
    SequenceSlot& s = sequences[slot];
    if (s.busy) {
        // Its timeline is running further up the stack; finishing it here would play elements
        // twice. The running advance sees the request and completes it in order.
        s.pendingComplete = true;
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
    KillSequenceNow(slot);
}

void TweenEngine::KillSequenceNow(std::uint32_t slot) {
    SequenceSlot& s = sequences[slot];
    if (!s.alive) return;
    s.alive = false;
    --LiveOn(s.clock);
    s.playing = false;
    if (++s.generation == 0) s.generation = 1;
    --activeSequences;
    releasedSequences.push_back(slot);
    for (std::size_t i = 0; i < s.elements.size(); ++i) {
        const SequenceElement& e = s.elements[i];
        if (e.kind == SequenceElement::Kind::Tween) {
            if (FindTween(e.child, e.childGeneration) != nullptr) KillTweenNow(e.child);
        } else if (e.kind == SequenceElement::Kind::Sequence) {
            if (FindSequence(e.child, e.childGeneration) != nullptr) KillSequenceNow(e.child);
        }
    }
    if (s.onKill) s.onKill();
}

bool TweenEngine::SequencePlays(std::uint32_t slot) const {
    const SequenceSlot* s = &sequences[slot];
    while (s->parent != None) s = &sequences[s->parent];
    return s->alive && s->playing && !s->complete;
}

void TweenEngine::PauseAll() {
    for (TweenSlot& t : tweens) {
        if (t.alive && t.parent == None) t.playing = false;
    }
    for (SequenceSlot& s : sequences) {
        if (s.alive && s.parent == None) s.playing = false;
    }
}

void TweenEngine::PlayAll() {
    for (TweenSlot& t : tweens) {
        if (t.alive && t.parent == None) t.playing = true;
    }
    for (SequenceSlot& s : sequences) {
        if (s.alive && s.parent == None) s.playing = true;
    }
}

void TweenEngine::KillAll(bool complete) {
    CallScope scope(*this);
    const std::uint64_t now = ++serial;
    for (std::uint32_t i = tweenChain.first; i != None; i = tweens[i].next) {
        const TweenSlot& t = tweens[i];
        if (t.alive && t.parent == None && t.bornAt < now) KillTween(i, complete);
    }
    for (std::uint32_t i = sequenceChain.first; i != None; i = sequences[i].next) {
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
    const std::uint64_t now = ++serial;
    int killed = 0;
    for (std::uint32_t i = tweenChain.first; i != None; i = tweens[i].next) {
        const TweenSlot& t = tweens[i];
        if (!t.alive || t.target != target || t.bornAt >= now) continue;
        KillTween(i, complete);
        ++killed;
    }
    return killed;
}

int TweenEngine::KillById(std::string_view id, bool complete) {
    CallScope scope(*this);
    const std::uint64_t now = ++serial;
    int killed = 0;
    for (std::uint32_t i = tweenChain.first; i != None; i = tweens[i].next) {
        const TweenSlot& t = tweens[i];
        if (!t.alive || t.parent != None || t.bornAt >= now || t.id != id) continue;
        KillTween(i, complete);
        ++killed;
    }
    for (std::uint32_t i = sequenceChain.first; i != None; i = sequences[i].next) {
        const SequenceSlot& s = sequences[i];
        if (!s.alive || s.parent != None || s.bornAt >= now || s.id != id) continue;
        KillSequence(i, complete);
        ++killed;
    }
    return killed;
}

int TweenEngine::PauseById(std::string_view id) {
    int paused = 0;
    for (TweenSlot& t : tweens) {
        if (t.alive && t.parent == None && t.id == id) {
            t.playing = false;
            ++paused;
        }
    }
    for (SequenceSlot& s : sequences) {
        if (s.alive && s.parent == None && s.id == id) {
            s.playing = false;
            ++paused;
        }
    }
    return paused;
}

int TweenEngine::PlayById(std::string_view id) {
    int played = 0;
    for (TweenSlot& t : tweens) {
        if (t.alive && t.parent == None && t.id == id) {
            t.playing = true;
            ++played;
        }
    }
    for (SequenceSlot& s : sequences) {
        if (s.alive && s.parent == None && s.id == id) {
            s.playing = true;
            ++played;
        }
    }
    return played;
}

}  // namespace Platform
