#pragma once

#include "platform/ui/PointerEventData.h"

namespace Platform {

/// Receives clicks: a press whose down and up both land on this handler.
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    /// A press went down and came up on this same handler.
    virtual void OnPointerClick(const PointerEventData& eventData) = 0;
};

}  // namespace Platform
