#pragma once

#include "platform/ui/PointerEventData.h"

namespace Platform {

/// Receives the end of a press. The handler is the nearest one above the object hit when the press
/// began, so a finger sliding off a button still releases it.
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    /// The press that went down on this handler ended, wherever the pointer is now.
    virtual void OnPointerUp(const PointerEventData& eventData) = 0;
};

}  // namespace Platform
