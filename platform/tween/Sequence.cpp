/*
 * Implements the sequence handle: a small value of engine, slot and generation whose methods look
 * up the live slot through TweenEngine::Resolve and do nothing when that yields null. The building
 * methods check a new element, describe it in a SequenceElement and let the engine place it on the
 * timeline; adding a tween or sequence also marks it as owned by this one. Settings are written
 * straight into the slot, while completing and killing are left to the engine. Misuse is reported
 * through RefuseFormat and leaves the slot unchanged, and the chaining methods return the same
 * handle either way.
 */
#include "platform/tween/Sequence.h"

#include "platform/engine/Errors.h"
#include "platform/tween/TweenEngine.h"
#include "platform/tween/TweenSlots.h"

#include <cmath>
#include <utility>

namespace Platform {

namespace {

// NaN and both infinities fail the finite test; zero passes, so an empty wait is allowed.
bool IsSeconds(float value) { return std::isfinite(value) && value >= 0.0f; }

}  // namespace

// The flag tells AddTween whether to join the previous element (true) or follow everything so far
// (false); the name lets a refusal quote the call the user wrote.
Sequence Sequence::Append(Tween tween) const { return AddTween(tween, false, "Sequence::Append"); }

Sequence Sequence::Join(Tween tween) const { return AddTween(tween, true, "Sequence::Join"); }

Sequence Sequence::Append(Sequence sequence) const { return AddSequence(sequence, false, "Sequence::Append"); }

Sequence Sequence::Join(Sequence sequence) const { return AddSequence(sequence, true, "Sequence::Join"); }

// Runs the checks as one chain, so at most one of the messages below is given and the tween is
// touched only when all of them pass.
Sequence Sequence::AddTween(Tween tween, bool join, const char* caller) const {
    auto* s = TweenEngine::Resolve(*this);
    if (s == nullptr || !TweenEngine::AcceptsElements(*s, caller)) return *this;
    auto* t = TweenEngine::Resolve(tween);
    // The engine comparison comes before the null test so that a tween from another engine gets
    // the more precise message. A default handle has no engine and falls through to the next
    // branch.
    if (tween.engine != nullptr && tween.engine != engine) {
        RefuseFormat("%s: the tween belongs to another engine; nothing was added.", caller);
    } else if (t == nullptr) {
        RefuseFormat("%s: the tween is not active (empty handle, or already killed); nothing was added.", caller);
    } else if (t->parent != TweenInternal::None) {
        RefuseFormat(
            "%s: the tween is already part of a sequence; a tween plays in one place only; "
            "nothing was added.",
            caller);
    } else if (t->begun) {
        // A tween that has already been updated has moved on from its start, whereas its length
        // below is counted from the very beginning.
        RefuseFormat(
            "%s: the tween has already been updated on its own; a sequence takes only fresh "
            "tweens; nothing was added.",
            caller);
    } else if (t->loops == -1) {
        // Must be refused before the length is worked out: with a loop count of -1 the product
        // below would turn negative.
        RefuseFormat("%s: the tween loops forever, so nothing could follow it; nothing was added.", caller);
    } else {
        TweenInternal::SequenceElement element;
        element.kind = TweenInternal::SequenceElement::Kind::Tween;
        element.child = tween.slot;
        // The generation is stored along with the slot, so the element identifies this very tween
        // and not merely its place in the engine.
        element.childGeneration = tween.generation;
        // The delay counts once and the duration once per loop: delay 0.5, duration 2 and 3 loops
        // give 6.5 seconds. The figure is fixed here, which is why Tween::SetDelay and
        // Tween::SetLoops refuse once a parent is set.
        element.length = t->delay + t->duration * static_cast<float>(t->loops);
        // From now on the tween's own Pause, Play and Complete refuse, and a second Append or Join
        // of it is turned down above.
        t->parent = slot;
        TweenEngine::Place(*s, std::move(element), join);
    }
    return *this;
}

// Follows the same pattern as AddTween, with an extra test against adding the sequence to itself.
Sequence Sequence::AddSequence(Sequence child, bool join, const char* caller) const {
    auto* s = TweenEngine::Resolve(*this);
    if (s == nullptr || !TweenEngine::AcceptsElements(*s, caller)) return *this;
    auto* c = TweenEngine::Resolve(child);
    if (child.engine != nullptr && child.engine != engine) {
        RefuseFormat("%s: the nested sequence belongs to another engine; nothing was added.", caller);
    } else if (c == nullptr) {
        RefuseFormat(
            "%s: the nested sequence is not active (empty handle, or already killed); nothing "
            "was added.",
            caller);
    } else if (c == s) {
        // Both handles resolved to the same slot. This has to be tested explicitly, because a
        // fresh top-level sequence would pass the parent and begun tests that follow.
        RefuseFormat("%s: a sequence cannot contain itself; nothing was added.", caller);
    } else if (c->parent != TweenInternal::None) {
        RefuseFormat("%s: the nested sequence is already part of another sequence; nothing was added.", caller);
    } else if (c->begun) {
        RefuseFormat(
            "%s: the nested sequence has already been updated on its own; a sequence takes only "
            "fresh ones; nothing was added.",
            caller);
    } else if (c->loops == -1) {
        RefuseFormat(
            "%s: the nested sequence loops forever, so nothing could follow it; nothing was "
            "added.",
            caller);
    } else {
        TweenInternal::SequenceElement element;
        element.kind = TweenInternal::SequenceElement::Kind::Sequence;
        element.child = child.slot;
        element.childGeneration = child.generation;
        // One pass times the loop count: a 1.5 second timeline played twice takes 3 seconds.
        // Unlike a tween, a sequence has no delay to add.
        element.length = c->duration * static_cast<float>(c->loops);
        c->parent = slot;
        TweenEngine::Place(*s, std::move(element), join);
    }
    return *this;
}

// A wait is an element without a child, only a length. To delay the start of a whole sequence,
// append the wait first.
Sequence Sequence::AppendInterval(float seconds) const {
    auto* s = TweenEngine::Resolve(*this);
    if (s == nullptr || !TweenEngine::AcceptsElements(*s, "Sequence::AppendInterval")) return *this;
    if (!IsSeconds(seconds)) {
        RefuseFormat(
            "Sequence::AppendInterval: the wait must be a finite number of seconds >= 0, got %g; "
            "nothing was added.",
            static_cast<double>(seconds));
        // Returning before Place matters, as a NaN or negative length would upset the timing of
        // whatever is added later.
        return *this;
    }
    TweenInternal::SequenceElement element;
    element.kind = TweenInternal::SequenceElement::Kind::Interval;
    element.length = seconds;
    TweenEngine::Place(*s, std::move(element), false);
    return *this;
}

// The callback is moved into the element, not run here. No length is set, so the element keeps its
// default one.
Sequence Sequence::AppendCallback(TweenCallback callback) const {
    auto* s = TweenEngine::Resolve(*this);
    if (s == nullptr || !TweenEngine::AcceptsElements(*s, "Sequence::AppendCallback")) return *this;
    TweenInternal::SequenceElement element;
    element.kind = TweenInternal::SequenceElement::Kind::Callback;
    element.callback = std::move(callback);
    TweenEngine::Place(*s, std::move(element), false);
    return *this;
}

Sequence Sequence::SetLoops(int count) const {
    auto* s = TweenEngine::Resolve(*this);
    if (s == nullptr) return *this;
    // Zero and anything below -1 are refused. A count of -1 is accepted for a top-level sequence,
    // but AddSequence will then decline to nest it.
    if (count == 0 || count < -1) {
        RefuseFormat(
            "Sequence::SetLoops: the loop count must be -1 (endless) or at least 1, got %d; it "
            "stays %d.",
            count, s->loops);
    } else if (s->parent != TweenInternal::None) {
        RefuseFormat(
            "Sequence::SetLoops: the sequence is nested in another sequence, which fixed its "
            "timing when it was added; set the loops before adding it.");
    } else {
        // Duration() does not change with this, since it reports a single pass.
        s->loops = count;
    }
    return *this;
}

Sequence Sequence::SetId(std::string_view id) const {
    if (auto* s = TweenEngine::Resolve(*this)) s->id.assign(id);
    return *this;
}

// The change goes through the engine, which is handed the slot's clock field, instead of being
// assigned here like the other settings.
Sequence Sequence::SetUpdate(UpdateClock clock) const {
    if (auto* s = TweenEngine::Resolve(*this)) engine->SetClock(s->clock, clock);
    return *this;
}

// Replaces an earlier callback; only one is held at a time.
Sequence Sequence::OnComplete(TweenCallback callback) const {
    if (auto* s = TweenEngine::Resolve(*this)) s->onComplete = std::move(callback);
    return *this;
}

Sequence Sequence::OnKill(TweenCallback callback) const {
    if (auto* s = TweenEngine::Resolve(*this)) s->onKill = std::move(callback);
    return *this;
}

Sequence Sequence::SetAutoKill(bool autoKill) const {
    if (auto* s = TweenEngine::Resolve(*this)) s->autoKill = autoKill;
    return *this;
}

Sequence Sequence::SetAutoPlay(bool autoPlay) const {
    auto* s = TweenEngine::Resolve(*this);
    if (s == nullptr) return *this;
    // The flag written below is the same one Pause and Play set, so this is only a starting value
    // and is refused after the first update.
    if (s->begun) {
        RefuseFormat(
            "Sequence::SetAutoPlay: the sequence has already been updated; use Pause() or Play() "
            "instead.");
    } else {
        s->playing = autoPlay;
    }
    return *this;
}

// Only clears the flag; the position on the timeline is not touched here.
void Sequence::Pause() const {
    auto* s = TweenEngine::Resolve(*this);
    if (s == nullptr) return;
    if (s->parent != TweenInternal::None) {
        RefuseFormat(
            "Sequence::Pause: the sequence is nested and runs with its parent; pause the parent "
            "instead.");
        return;
    }
    s->playing = false;
}

void Sequence::Play() const {
    auto* s = TweenEngine::Resolve(*this);
    if (s == nullptr) return;
    if (s->parent != TweenInternal::None) {
        RefuseFormat("Sequence::Play: the sequence is nested and runs with its parent; play the parent instead.");
        return;
    }
    s->playing = true;
}

void Sequence::Complete() const {
    auto* s = TweenEngine::Resolve(*this);
    if (s == nullptr) return;
    if (s->parent != TweenInternal::None) {
        RefuseFormat(
            "Sequence::Complete: the sequence is nested and runs with its parent; complete the "
            "parent instead.");
        return;
    }
    engine->CompleteSequence(slot, false);
}

// Has no parent test, unlike Pause, Play and Complete, so a nested sequence can be passed to the
// engine for killing as well.
void Sequence::Kill(bool complete) const {
    if (TweenEngine::Resolve(*this) != nullptr) engine->KillSequence(slot, complete);
}

bool Sequence::IsActive() const { return TweenEngine::Resolve(*this) != nullptr; }

// Completion is tested first, because a sequence with auto-kill off stays active after its end.
// The engine answers the rest, since a nested sequence depends on its root.
bool Sequence::IsPlaying() const {
    const auto* s = TweenEngine::Resolve(*this);
    return s != nullptr && !s->complete && engine->SequencePlays(slot);
}

// Also false for a killed sequence, so with auto-kill on it does not serve to find out later
// whether the sequence finished.
bool Sequence::IsComplete() const {
    const auto* s = TweenEngine::Resolve(*this);
    return s != nullptr && s->complete;
}

float Sequence::Duration() const {
    const auto* s = TweenEngine::Resolve(*this);
    return s != nullptr ? s->duration : 0.0f;
}

// The view points at the text held in the slot; copy it if it must outlast a SetId or a kill. A
// stale handle gives an empty view.
std::string_view Sequence::GetId() const {
    const auto* s = TweenEngine::Resolve(*this);
    return s != nullptr ? std::string_view(s->id) : std::string_view();
}

}  // namespace Platform
