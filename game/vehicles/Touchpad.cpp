/*
 * Turns pointer events into one kept movement with an unread flag per axis. A drag fills the
 * movement and raises both flags, and reading an axis lowers its own flag. Presses and releases
 * update the list of pressed pointers, from which the pressed state follows.
 */
#include "game/vehicles/Touchpad.h"

#include "framework/events/Events.h"

#include "platform/engine/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/PointerEventData.h"

#include <algorithm>

namespace Velomire {

// Walks up from this object to the nearest canvas. A factor of 0 or less becomes 1, so OnDrag can
// divide by the result: at 0.5, a 10-pixel drag counts as 20.
float Touchpad::GetScreenPixelsPerReferencePixel() const {
    for (const Platform::SceneObject* o = &GetObject(); o; o = o->GetParent()) {
        if (const auto* canvas = o->GetComponent<Platform::Canvas>()) {
            const float factor = canvas->GetScaleFactor();
            return factor > 0.0f ? factor : 1.0f;
        }
    }
    return 1.0f;
}

// The axis getters already return 0 once read; clearing here keeps GetCurrentDelta from still
// showing a used movement.
void Touchpad::ClearReadMovement() {
    if (!isHorizontalNew) currentDelta.x = 0.0f;
    if (!isVerticalNew) currentDelta.y = 0.0f;
}

void Touchpad::OnPointerDown(const Platform::PointerEventData& eventData) {
    // A repeated down of a pressed pointer (its up was lost) is still one pointer.
    if (std::find(pressedPointers.begin(), pressedPointers.end(), eventData.pointerId) == pressedPointers.end()) {
        pressedPointers.push_back(eventData.pointerId);
    }
    isPointerDown = true;
    ClearReadMovement();
    Quarnix::Events::PointerDown.Call();
}

void Touchpad::OnDrag(const Platform::PointerEventData& eventData) {
    currentDelta = eventData.delta / GetScreenPixelsPerReferencePixel();
    isHorizontalNew = true;
    isVerticalNew = true;
}

void Touchpad::OnPointerUp(const Platform::PointerEventData& eventData) {
    // An id that is not in the list is simply ignored.
    std::erase(pressedPointers, eventData.pointerId);
    isPointerDown = !pressedPointers.empty();
    ClearReadMovement();
    Quarnix::Events::PointerUp.Call();
}

void Touchpad::OnUpdate() {
    if (isPointerDown) Quarnix::Events::PointerStay.Call();
}

float Touchpad::GetHorizontal() {
    const float result = isHorizontalNew ? currentDelta.x : 0.0f;
    isHorizontalNew = false;
    return result;
}

float Touchpad::GetVertical() {
    const float result = isVerticalNew ? currentDelta.y : 0.0f;
    isVerticalNew = false;
    return result;
}

}  // namespace Velomire
