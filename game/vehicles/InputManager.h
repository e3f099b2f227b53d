#pragma once

#include "platform/engine/Component.h"

namespace Velomire {

class Touchpad;

/// Once per frame turns the touchpad's latest drag movement into two class-level input axes:
/// raw screen pixels times a sensitivity, nothing divided by screen size or frame time. Each drag
/// movement is read by the first frame that sees it and reads 0 afterwards.
class InputManager : public Platform::Component {
public:
    /// The touchpad to read; set before the component is created.
    Touchpad* touchpad = nullptr;
    /// Factor of the horizontal axis per pixel. Usually 0 (the game steers nothing sideways).
    float horizontalSensitivity = 0.0f;
    /// Factor of the vertical axis per pixel; its sign sets which drag direction grows the wheel.
    float verticalSensitivity = 0.0f;

    /// The horizontal axis computed this frame.
    static float GetHorizontal() { return horizontal; }
    /// The vertical axis computed this frame.
    static float GetVertical() { return vertical; }
    /// The published touchpad is pressed; false without one.
    static bool IsPointerDown();
    /// The touchpad published by the last InputManager created; nullptr before.
    static Touchpad* GetTouchpad() { return s_touchpad; }

    /// Back to launch values: axes 0, no touchpad published.
    static void ResetForTests();

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    static inline float horizontal = 0.0f;
    static inline float vertical = 0.0f;
    static inline Touchpad* s_touchpad = nullptr;
};

}  // namespace Velomire
