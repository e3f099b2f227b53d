#pragma once

#include "platform/ui/PointerEventData.h"

namespace Platform {

/// Receives pointer presses. A component inherits it beside its component base; the event system
/// finds the nearest enabled handler on the object hit or on its ancestors.
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    /// A finger or the mouse went down over this object or a child that passes the press up.
    virtual void OnPointerDown(const PointerEventData& eventData) = 0;
};

}  // namespace Platform
