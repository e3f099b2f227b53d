/*
 * Snaps the hint to its start, then loops two eased slides without end.
 */
#include "screens/SwipeLeftRightFinger.h"

namespace Velomire::UI {

void SwipeLeftRightFinger::OnEnable() {
    SetAnchoredPositionX(leftX);
    Sequence({MoveAnchoredX(rightX, time).SetEase(ease), MoveAnchoredX(leftX, time).SetEase(ease)}).SetLoops(-1);
}

}  // namespace Velomire::UI
