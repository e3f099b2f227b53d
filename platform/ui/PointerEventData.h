#pragma once

#include "platform/engine/Vector2.h"

namespace Platform {

/// What the event system tells a handler about one pointer (finger or mouse) event.
struct PointerEventData {
    /// Which finger (0 for the mouse).
    int pointerId = 0;
    /// Where the pointer is, in screen pixels from the bottom-left corner.
    Vector2 position;
    /// Movement since the pointer's previous event, in screen pixels; up is positive y.
    Vector2 delta;
    /// Where the press began.
    Vector2 pressPosition;
};

}  // namespace Platform
