#pragma once

#include "platform/engine/Component.h"

namespace Platform {
struct Time;
}

namespace Velomire {

class Touchpad;

/// Once per frame turns the touchpad's latest drag movement into two class-level input axes:
/// reference pixels times a sensitivity, nothing divided by frame time. Each drag movement is
/// read by the first frame that sees it and reads 0 afterwards. The vertical axis is also kept
/// until the wheel has taken it: each frame's movement is applied exactly once in total, shared
/// out over the physics steps of the next frame that has any, whatever the frame rate.
class InputManager : public Platform::Component {
public:
    /// The touchpad to read; set before the component is created.
    Touchpad* touchpad = nullptr;
    /// Factor of the horizontal axis per pixel. Usually 0 (the game steers nothing sideways).
    float horizontalSensitivity = 0.0f;
    /// Factor of the vertical axis per reference pixel; its sign sets which drag direction grows
    /// the wheel. 0.015625 with the wheel's scaleLerp of 0.1: 640 reference pixels, a third of the
    /// 1920 reference height, take the wheel across its whole range.
    float verticalSensitivity = 0.0f;

    /// The horizontal axis computed this frame.
    static float GetHorizontal() { return horizontal; }
    /// The vertical axis computed this frame.
    static float GetVertical() { return vertical; }
    /// The published touchpad is pressed; false without one.
    static bool IsPointerDown();
    /// The touchpad published by the last InputManager created; nullptr before.
    static Touchpad* GetTouchpad() { return s_touchpad; }
    /// The share of the vertical movement not yet applied that the physics step now running
    /// takes: all of it spread evenly over the steps left in this frame, the last step taking the
    /// rest. Each call hands that share out; outside a physics step it hands out nothing.
    static float TakeVerticalForStep(const Platform::Time& time);
    /// Adds vertical movement from a control other than the touchpad (a held key, a mouse wheel,
    /// a game controller), in axis units, to the next frame's vertical axis: the wheel takes it
    /// the way it takes a drag, once in total.
    static void AddVertical(float axis) { pendingVertical += axis; }
    /// Vertical movement (axis units) that no physics step has taken yet.
    static float GetUnappliedVertical() { return unappliedVertical; }

    /// Back to launch values: axes 0, nothing unapplied or pending, no touchpad published.
    static void ResetForTests();

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    static inline float horizontal = 0.0f;
    static inline float vertical = 0.0f;
    static inline float unappliedVertical = 0.0f;
    static inline float pendingVertical = 0.0f;
    static inline Touchpad* s_touchpad = nullptr;
};

}  // namespace Velomire
