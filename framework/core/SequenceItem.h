#pragma once

#include "platform/tween/Sequence.h"
#include "platform/tween/Tween.h"

namespace Quarnix::Core {

/// One element of a registered sequence: a tween, or a whole sequence (a wait, a callback piece).
/// Converts implicitly, so `Sequence({Fade(0, 0.3f), OnFinish(hide)})` reads as a list.
class SequenceItem {
public:
    SequenceItem(Platform::Tween t) : tween(t), isTween(true) {}
    SequenceItem(Platform::Sequence s) : sequence(s), isTween(false) {}

    /// The tween, when isTween.
    Platform::Tween tween;
    /// The nested sequence, when not isTween.
    Platform::Sequence sequence;
    /// Which of the two this element is.
    bool isTween;
};

}  // namespace Quarnix::Core
