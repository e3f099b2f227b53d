#pragma once

#include "platform/tween/Tween.h"
#include "platform/tween/TweenCallback.h"
#include "platform/tween/UpdateClock.h"

#include <cstdint>
#include <string_view>

namespace Platform {

class TweenEngine;

/// A handle to a sequence of a `TweenEngine`: a timeline of tweens, waits, callbacks and nested
/// sequences that plays as one. Built right after creation, before its first update; the
/// elements it holds are driven only by it. Stale handles are safe no-ops, like `Tween`'s.
class Sequence {
public:
    Sequence() = default;

    /// Places the tween after everything so far. The tween must be fresh (never updated) and in
    /// no other sequence; its delay and loops count towards its length.
    Sequence Append(Tween tween) const;
    /// Places a fresh, unnested sequence after everything so far; it plays whole, loops included.
    Sequence Append(Sequence sequence) const;
    /// Waits `seconds` after everything so far. Typical 0.3.
    Sequence AppendInterval(float seconds) const;
    /// Calls `callback` once the sequence reaches the current end, on the first update that gets
    /// there (never inside the call that built the sequence).
    Sequence AppendCallback(TweenCallback callback) const;
    /// Places the tween at the same start as the previously added element, running alongside it.
    Sequence Join(Tween tween) const;
    /// Places a nested sequence at the same start as the previously added element.
    Sequence Join(Sequence sequence) const;

    /// How many times the timeline plays, restarting from the beginning each time (values go
    /// back to where the timeline began); -1 repeats forever (not when nested). Default 1.
    Sequence SetLoops(int count) const;
    /// A name for lookups; up to 15 characters are stored without heap.
    Sequence SetId(std::string_view id) const;
    /// The clock that advances it. Default: the engine's default (ScaledFrame).
    Sequence SetUpdate(UpdateClock clock) const;
    /// Runs once when the last loop ends, before an auto-kill.
    Sequence OnComplete(TweenCallback callback) const;
    /// Runs once when the sequence is killed (after its elements are killed). It may start or
    /// kill other tweens and sequences, also during an update.
    Sequence OnKill(TweenCallback callback) const;
    /// Whether completion kills the sequence. Default on.
    Sequence SetAutoKill(bool autoKill) const;
    /// Whether the sequence plays by itself from the next update. Default on.
    Sequence SetAutoPlay(bool autoPlay) const;

    void Pause() const;
    void Play() const;
    /// Plays the rest of the timeline at once: remaining tweens jump to their end values and
    /// remaining callbacks run in order, then OnComplete (and, with auto-kill, OnKill).
    void Complete() const;
    /// Kills the sequence and everything in it. With `complete` it is first brought to its end as
    /// in Complete(); OnKill runs last either way.
    void Kill(bool complete = false) const;

    /// False once the sequence has been killed.
    bool IsActive() const;
    /// True while it would advance on its clock's next update (nested: while its root plays).
    bool IsPlaying() const;
    bool IsComplete() const;
    /// Seconds of one loop of the timeline built so far.
    float Duration() const;
    std::string_view GetId() const;

    bool operator==(const Sequence&) const = default;

private:
    friend class TweenEngine;
    Sequence AddTween(Tween tween, bool join, const char* caller) const;
    Sequence AddSequence(Sequence child, bool join, const char* caller) const;
    Sequence(TweenEngine* engine_, std::uint32_t slot_, std::uint32_t generation_)
        : engine(engine_), slot(slot_), generation(generation_) {}

    TweenEngine* engine = nullptr;
    std::uint32_t slot = 0;
    std::uint32_t generation = 0;
};

}  // namespace Platform
