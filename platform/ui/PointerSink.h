#pragma once

#include "platform/ui/PointerEventData.h"

namespace Platform {

/// Where raw pointer input goes: the window's event pump (or a bot, or a test) calls these, and
/// the UI event system turns them into down / up / click / drag on the handler under the pointer.
class PointerSink {
public:
    virtual ~PointerSink() = default;
    /// A finger or the mouse button went down at `event.position` (screen pixels, bottom-left origin).
    virtual void PointerDown(const PointerEventData& event) = 0;
    /// It moved by `event.delta` pixels while down.
    virtual void PointerMove(const PointerEventData& event) = 0;
    /// It was lifted.
    virtual void PointerUp(const PointerEventData& event) = 0;
};

}  // namespace Platform
