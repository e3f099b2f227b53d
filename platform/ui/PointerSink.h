#pragma once

#include "platform/ui/PointerEventData.h"

namespace Platform {

/// Where the window's event pump delivers raw pointer (mouse or finger) events. The UI event
/// system implements it: it hit-tests, tells clicks from drags and bubbles to the handlers.
/// Positions are screen pixels from the bottom-left corner; a drag's delta has up = positive y.
class PointerSink {
public:
    virtual ~PointerSink() = default;
    /// A pointer was pressed: delta is zero, pressPosition equals position.
    virtual void OnPointerDown(const PointerEventData& event) = 0;
    /// A pressed pointer moved by `event.delta` pixels since its previous event.
    virtual void OnPointerDrag(const PointerEventData& event) = 0;
    /// A pressed pointer was released (or the window lost focus while it was held).
    virtual void OnPointerUp(const PointerEventData& event) = 0;
};

}  // namespace Platform
