#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Vector2.h"
#include "platform/ui/IDragHandler.h"
#include "platform/ui/IPointerDownHandler.h"
#include "platform/ui/IPointerUpHandler.h"

#include <vector>

namespace Velomire {

/// The input surface over the playing view. The user-interface event system (or a bot, or a test,
/// like a finger) hands it presses, drags and releases; it keeps the latest drag movement and
/// announces presses and releases on the event bus. Movements are kept in the canvas's reference
/// pixels (1080×1920), so one gesture moves the wheel alike on every screen size. Reading an axis
/// consumes it: each drag's movement is read once, by the first read of that axis after it came,
/// however alike two successive movements are.
class Touchpad : public Platform::Component,
                 public Platform::IPointerDownHandler,
                 public Platform::IDragHandler,
                 public Platform::IPointerUpHandler {
public:
    /// A pointer went down on the touchpad: raises PointerDown. Each finger (pointer id) is
    /// followed on its own, so lifting one of two leaves the other pressed.
    void OnPointerDown(const Platform::PointerEventData& eventData) override;
    /// A pointer moved: keeps its movement (screen pixels since its previous drag, up positive),
    /// converted to reference pixels, as new on both axes.
    void OnDrag(const Platform::PointerEventData& eventData) override;
    /// A pointer went up: raises PointerUp; the touchpad stays pressed while another is down.
    void OnPointerUp(const Platform::PointerEventData& eventData) override;

    /// A pointer is pressed on the touchpad (any of them, when several fingers are down).
    bool IsPointerDown() const { return isPointerDown; }
    /// The latest horizontal movement if not yet read, else 0; reference pixels.
    float GetHorizontal();
    /// The latest vertical movement if not yet read, else 0; reference pixels.
    float GetVertical();

    /// The movement of the latest drag, reference pixels.
    Platform::Vector2 GetCurrentDelta() const { return currentDelta; }
    /// Screen pixels per reference pixel on the canvas the touchpad lies on (1 when on none):
    /// 0.5 on a 540×960 window.
    float GetScreenPixelsPerReferencePixel() const;

protected:
    void OnUpdate() override;

private:
    /// Clears the kept movement unless part of it is still unread: a flick lifted within one
    /// frame still moves the wheel.
    void ClearReadMovement();

    bool isPointerDown = false;
    /// The ids of the pointers pressed now.
    std::vector<int> pressedPointers;
    /// Per axis, whether the latest movement has yet to be read.
    bool isHorizontalNew = false;
    bool isVerticalNew = false;
    Platform::Vector2 currentDelta;
};

}  // namespace Velomire
