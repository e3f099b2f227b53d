#pragma once

#include "platform/ui/PointerEventData.h"

namespace Platform {

/// Receives the movement of a press. The handler is fixed when the press begins and keeps receiving
/// the movement wherever the pointer goes, until the press ends.
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    /// The press that began on this handler moved; the event carries the movement.
    virtual void OnDrag(const PointerEventData& eventData) = 0;
};

}  // namespace Platform
