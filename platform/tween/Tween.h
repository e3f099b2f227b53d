#pragma once

#include "platform/tween/Ease.h"
#include "platform/tween/TweenCallback.h"
#include "platform/tween/UpdateClock.h"

#include <cstdint>
#include <string_view>

namespace Platform {

class TweenEngine;

/// A handle to one tween of a `TweenEngine`: engine, slot and generation, cheap to copy. Once the
/// tween is killed its slot may be reused; every call on the old handle is then a no-op and
/// `IsActive()` is false. Setters return the handle so settings chain:
/// `engine.To(get, set, 1.0f, 0.3f).SetEase(Ease::OutBack).SetDelay(0.1f)`.
/// A handle must not outlive its engine.
class Tween {
public:
    Tween() = default;

    /// The curve from start to end. Default: the engine's default ease (Linear).
    Tween SetEase(Ease ease) const;
    /// Seconds to wait before moving; the start value is read when the wait ends. Typical 0.1.
    /// Only before the tween has been updated, and not once it is part of a sequence.
    Tween SetDelay(float seconds) const;
    /// How many times the tween plays, each time restarting from its start value; -1 repeats
    /// forever (not allowed inside a sequence). Default 1.
    Tween SetLoops(int count) const;
    /// The clock that advances it. Default: the engine's default (ScaledFrame). Ignored inside a
    /// sequence, which runs on its own clock.
    Tween SetUpdate(UpdateClock clock) const;
    /// A name for lookups (`TweenEngine::KillById`); up to 15 characters are stored without heap.
    Tween SetId(std::string_view id) const;
    /// The object the tween animates, for `TweenEngine::KillTweensOf`.
    Tween SetTarget(const void* target) const;
    /// Runs once when the tween reaches its end (after the last loop), before an auto-kill.
    Tween OnComplete(TweenCallback callback) const;
    /// Runs once when the tween is killed, whether by completion, by code or with its sequence.
    Tween OnKill(TweenCallback callback) const;
    /// Whether completion kills the tween. Default on; off keeps it, complete, until killed.
    Tween SetAutoKill(bool autoKill) const;
    /// Whether the tween plays by itself from the next update. Default on; off waits for Play().
    /// Only before the tween has been updated.
    Tween SetAutoPlay(bool autoPlay) const;

    /// Stops advancing it until Play(). Not for tweens inside a sequence (pause the sequence).
    void Pause() const;
    void Play() const;
    /// Jumps to the end value, runs OnComplete and, with auto-kill, kills it.
    /// Not for tweens inside a sequence.
    void Complete() const;
    /// Kills the tween; with `complete` it first jumps to its end value and runs OnComplete.
    /// OnKill runs last. Inside a sequence the sequence skips the killed tween from then on.
    void Kill(bool complete = false) const;

    /// False once the tween has been killed (its handle is stale).
    bool IsActive() const;
    /// True while the tween would advance on its clock's next update (inside a sequence: while
    /// that sequence plays).
    bool IsPlaying() const;
    /// True once the tween has reached its end (only observable with auto-kill off).
    bool IsComplete() const;
    /// Seconds of one loop, without the delay. 0 for a stale handle.
    float Duration() const;
    std::string_view GetId() const;
    const void* GetTarget() const;

    bool operator==(const Tween&) const = default;

private:
    friend class TweenEngine;
    friend class Sequence;
    Tween(TweenEngine* engine_, std::uint32_t slot_, std::uint32_t generation_)
        : engine(engine_), slot(slot_), generation(generation_) {}

    TweenEngine* engine = nullptr;
    std::uint32_t slot = 0;
    std::uint32_t generation = 0;
};

}  // namespace Platform
