#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Vector2.h"
#include "platform/ui/IDragHandler.h"
#include "platform/ui/IPointerDownHandler.h"
#include "platform/ui/IPointerUpHandler.h"

namespace Velomire {

/// The input surface over the playing view. The user-interface event system (or a bot, or a test,
/// like a finger) hands it presses, drags and releases; it keeps the latest drag movement and
/// announces presses and releases on the event bus. Reading an axis consumes it: a movement equal
/// to the one seen at the previous read of that axis reads as 0.
class Touchpad : public Platform::Component,
                 public Platform::IPointerDownHandler,
                 public Platform::IDragHandler,
                 public Platform::IPointerUpHandler {
public:
    /// A pointer went down on the touchpad: raises PointerDown.
    void OnPointerDown(const Platform::PointerEventData& eventData) override;
    /// A pointer moved: keeps its movement (screen pixels since its previous event, up positive).
    void OnDrag(const Platform::PointerEventData& eventData) override;
    /// A pointer went up: raises PointerUp.
    void OnPointerUp(const Platform::PointerEventData& eventData) override;

    /// A pointer is pressed on the touchpad.
    bool IsPointerDown() const { return isPointerDown; }
    /// The latest horizontal movement if new since the last read of this axis, else 0; pixels.
    float GetHorizontal();
    /// The latest vertical movement if new since the last read of this axis, else 0; pixels.
    float GetVertical();

    /// The movement of the latest drag event, screen pixels.
    Platform::Vector2 GetCurrentDelta() const { return currentDelta; }

protected:
    void OnUpdate() override;

private:
    bool isPointerDown = false;
    Platform::Vector2 previousDelta;
    Platform::Vector2 currentDelta;
};

}  // namespace Velomire
