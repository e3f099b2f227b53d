#include "game/vehicles/Touchpad.h"

#include "framework/events/Events.h"

#include "platform/ui/PointerEventData.h"

namespace Velomire {

void Touchpad::OnPointerDown(const Platform::PointerEventData&) {
    isPointerDown = true;
    currentDelta = {0.0f, 0.0f};
    Quarnix::Events::PointerDown.Call();
}

void Touchpad::OnDrag(const Platform::PointerEventData& eventData) { currentDelta = eventData.delta; }

void Touchpad::OnPointerUp(const Platform::PointerEventData&) {
    isPointerDown = false;
    currentDelta = {0.0f, 0.0f};
    Quarnix::Events::PointerUp.Call();
}

void Touchpad::OnUpdate() {
    if (isPointerDown) Quarnix::Events::PointerStay.Call();
}

float Touchpad::GetHorizontal() {
    float result = previousDelta.x == currentDelta.x ? 0.0f : currentDelta.x;
    previousDelta.x = currentDelta.x;
    return result;
}

float Touchpad::GetVertical() {
    float result = previousDelta.y == currentDelta.y ? 0.0f : currentDelta.y;
    previousDelta.y = currentDelta.y;
    return result;
}

}  // namespace Velomire
