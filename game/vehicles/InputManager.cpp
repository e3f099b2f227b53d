/*
 * Turns drag movement into per-frame axes and passes the vertical one on to the physics steps.
 * OnUpdate adds to a running total and TakeVerticalForStep drains it, so a frame without physics
 * steps loses no movement. The axes and totals are static, shared by all instances.
 */
#include "game/vehicles/InputManager.h"

#include "game/vehicles/Touchpad.h"

#include "platform/engine/Errors.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"

namespace Velomire {

bool InputManager::IsPointerDown() { return s_touchpad != nullptr && s_touchpad->IsPointerDown(); }

void InputManager::ResetForTests() {
    horizontal = 0.0f;
    vertical = 0.0f;
    unappliedVertical = 0.0f;
    pendingVertical = 0.0f;
    s_touchpad = nullptr;
}

float InputManager::TakeVerticalForStep(const Platform::Time& time) {
    if (!time.inFixedStep || unappliedVertical == 0.0f) return 0.0f;
    // With 0.3 unapplied and three steps left, the shares are 0.3 / 3, then 0.2 / 2, and the last
    // step takes the remainder, so no rounding residue stays behind.
    const int stepsLeft = time.fixedStepsInFrame - time.fixedStepInFrame;
    if (stepsLeft <= 1) {
        const float all = unappliedVertical;
        unappliedVertical = 0.0f;
        return all;
    }
    const float share = unappliedVertical / static_cast<float>(stepsLeft);
    unappliedVertical -= share;
    return share;
}

void InputManager::OnCreate() {
    if (!touchpad) {
        Platform::Refuse("InputManager on '" + GetObject().GetName() + "'",
                         "it has no touchpad assigned; both input axes stay 0.");
    }
    // Published even when null, which replaces a touchpad from an earlier instance.
    s_touchpad = touchpad;
}

void InputManager::OnUpdate() {
    if (!touchpad) {
        horizontal = 0.0f;
        vertical = 0.0f;
        return;
    }
    horizontal = touchpad->GetHorizontal() * horizontalSensitivity;
    vertical = touchpad->GetVertical() * verticalSensitivity;
    // Added only when there is some, so a game played by the touchpad alone sums exactly as before.
    if (pendingVertical != 0.0f) {
        vertical += pendingVertical;
        pendingVertical = 0.0f;
    }
    unappliedVertical += vertical;
}

}  // namespace Velomire
