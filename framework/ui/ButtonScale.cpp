/*
 * Scales the target down on press and back on release, killing the running sequence first so the
 * two never compete.
 */
#include "framework/ui/ButtonScale.h"

namespace Quarnix::UI {

namespace {

constexpr float kPressedScale = 0.8f;
constexpr float kScaleTime = 0.1f;

}  // namespace

void ButtonScale::AnimatePress() {
    KillSequences(false);
    Sequence({TargetScale(kPressedScale, kScaleTime)});
}

void ButtonScale::AnimateUnpress() {
    KillSequences(false);
    Sequence({TargetScale(1.0f, kScaleTime)});
}

}  // namespace Quarnix::UI
