/*
 * Implements the tween handle, whose methods resolve engine, slot and generation to the live slot
 * and quietly do nothing when there is none. Setters write into the slot and return the same
 * handle for chaining. Those that affect timing first check whether the tween belongs to a
 * sequence or has begun, and refuse with a message if the change would come too late. Pausing,
 * playing and completing are likewise refused for a tween inside a sequence, which drives it
 * instead.
 */
#include "platform/tween/Tween.h"

#include "platform/engine/Errors.h"
#include "platform/tween/TweenEngine.h"
#include "platform/tween/TweenSlots.h"

#include <cmath>
#include <utility>

namespace Platform {

// Allowed at any moment, even inside a sequence, because the curve does not alter how long the
// tween takes.
Tween Tween::SetEase(Ease ease) const {
    if (auto* t = TweenEngine::Resolve(*this)) t->ease = ease;
    return *this;
}

Tween Tween::SetDelay(float seconds) const {
    auto* t = TweenEngine::Resolve(*this);
    if (t == nullptr) return *this;
    // The finite test is needed as well as the sign test: NaN is not less than zero and would
    // otherwise be stored.
    if (!std::isfinite(seconds) || seconds < 0.0f) {
        RefuseFormat("Tween::SetDelay: the delay must be a finite number of seconds >= 0, got %g; it stays %g.",
                     static_cast<double>(seconds), static_cast<double>(t->delay));
    } else if (t->parent != TweenInternal::None) {
        RefuseFormat(
            "Tween::SetDelay: the tween is already part of a sequence, which fixed its timing "
            "when it was added; set the delay before adding it.");
    } else if (t->begun) {
        // Setting the delay also resets the position, which would throw away the progress of a
        // tween already under way.
        RefuseFormat(
            "Tween::SetDelay: the tween has already been updated; set the delay right after "
            "creating it.");
    } else {
        t->delay = seconds;
        // The delay is kept as time before zero: with a delay of 0.5 the position starts at -0.5.
        // Delay and position must therefore be changed together.
        t->position = -seconds;
    }
    return *this;
}

Tween Tween::SetLoops(int count) const {
    auto* t = TweenEngine::Resolve(*this);
    if (t == nullptr) return *this;
    if (count == 0 || count < -1) {
        RefuseFormat(
            "Tween::SetLoops: the loop count must be -1 (endless) or at least 1, got %d; it "
            "stays %d.",
            count, t->loops);
    } else if (t->parent != TweenInternal::None) {
        RefuseFormat(
            "Tween::SetLoops: the tween is already part of a sequence, which fixed its timing "
            "when it was added; set the loops before adding it.");
    } else {
        // Allowed after the tween has begun, unlike the delay, because the position is left alone.
        t->loops = count;
    }
    return *this;
}

Tween Tween::SetUpdate(UpdateClock clock) const {
    if (auto* t = TweenEngine::Resolve(*this)) engine->SetClock(t->clock, clock);
    return *this;
}

Tween Tween::SetId(std::string_view id) const {
    if (auto* t = TweenEngine::Resolve(*this)) t->id.assign(id);
    return *this;
}

// Stores only the address; nothing in these methods reads through it, and the handle takes no
// ownership of the object.
Tween Tween::SetTarget(const void* target) const {
    if (auto* t = TweenEngine::Resolve(*this)) t->target = target;
    return *this;
}

Tween Tween::OnComplete(TweenCallback callback) const {
    if (auto* t = TweenEngine::Resolve(*this)) t->onComplete = std::move(callback);
    return *this;
}

// Replaces any callback set before, as OnComplete does.
Tween Tween::OnKill(TweenCallback callback) const {
    if (auto* t = TweenEngine::Resolve(*this)) t->onKill = std::move(callback);
    return *this;
}

Tween Tween::SetAutoKill(bool autoKill) const {
    if (auto* t = TweenEngine::Resolve(*this)) t->autoKill = autoKill;
    return *this;
}

Tween Tween::SetAutoPlay(bool autoPlay) const {
    auto* t = TweenEngine::Resolve(*this);
    if (t == nullptr) return *this;
    // Before the first update this merely chooses the initial state; afterwards Pause and Play are
    // the way to change the same flag.
    if (t->begun) {
        RefuseFormat("Tween::SetAutoPlay: the tween has already been updated; use Pause() or Play() instead.");
    } else {
        t->playing = autoPlay;
    }
    return *this;
}

void Tween::Pause() const {
    auto* t = TweenEngine::Resolve(*this);
    if (t == nullptr) return;
    // A child's own playing flag is not what IsPlaying consults, so clearing it here would not
    // show up there.
    if (t->parent != TweenInternal::None) {
        RefuseFormat(
            "Tween::Pause: the tween is part of a sequence and runs with it; pause the sequence "
            "instead.");
        return;
    }
    t->playing = false;
}

void Tween::Play() const {
    auto* t = TweenEngine::Resolve(*this);
    if (t == nullptr) return;
    if (t->parent != TweenInternal::None) {
        RefuseFormat("Tween::Play: the tween is part of a sequence and runs with it; play the sequence instead.");
        return;
    }
    t->playing = true;
}

void Tween::Complete() const {
    auto* t = TweenEngine::Resolve(*this);
    if (t == nullptr) return;
    if (t->parent != TweenInternal::None) {
        RefuseFormat(
            "Tween::Complete: the tween is part of a sequence and runs with it; complete the "
            "sequence instead.");
        return;
    }
    engine->CompleteTween(slot, false);
}

// Works on a tween inside a sequence too, as no parent test is made. A second call on the same
// handle finds nothing to resolve and has no effect.
void Tween::Kill(bool complete) const {
    if (TweenEngine::Resolve(*this) != nullptr) engine->KillTween(slot, complete);
}

bool Tween::IsActive() const { return TweenEngine::Resolve(*this) != nullptr; }

bool Tween::IsPlaying() const {
    const auto* t = TweenEngine::Resolve(*this);
    if (t == nullptr || t->complete) return false;
    // A free tween answers from its own flag; one in a sequence asks whether that sequence plays,
    // so it reports true even while its own turn on the timeline has not come.
    return t->parent == TweenInternal::None ? t->playing : engine->SequencePlays(t->parent);
}

bool Tween::IsComplete() const {
    const auto* t = TweenEngine::Resolve(*this);
    return t != nullptr && t->complete;
}

// One pass without delay or loops: delay 1, duration 2 and 3 loops report 2 here, though the tween
// takes up 7 seconds in a sequence.
float Tween::Duration() const {
    const auto* t = TweenEngine::Resolve(*this);
    return t != nullptr ? t->duration : 0.0f;
}

// Refers to the slot's own text, so copy it before the id is changed or the tween is killed.
std::string_view Tween::GetId() const {
    const auto* t = TweenEngine::Resolve(*this);
    return t != nullptr ? std::string_view(t->id) : std::string_view();
}

// Null can mean a stale handle as well as a null target; IsActive tells the two apart.
const void* Tween::GetTarget() const {
    const auto* t = TweenEngine::Resolve(*this);
    return t != nullptr ? t->target : nullptr;
}

}  // namespace Platform
