#pragma once

#include <array>
#include <cstdint>

namespace Platform {

/// What a desktop key or controller button asks of the game beyond the wheel's size.
enum class Control : std::uint8_t {
    /// Space, Enter or the controller's A: what a tap does on the screen on show.
    Tap,
    /// Escape (or a phone's back key): closes what is open, else leaves the game.
    Back,
    /// The controller's B: closes what is open, and nothing more.
    Close,
    /// The controller's Start: a tap, on the start screen only.
    Start,
};

/// Receives the window's controls; usually the program's screens.
class ControlSink {
public:
    virtual ~ControlSink() = default;
    virtual void OnControl(Control control) = 0;
};

/// Turns held keys, mouse wheel notches and controller sticks and triggers into one change of the
/// wheel's scale per frame: held controls at a steady rate that crosses the whole range (0 to 1)
/// in kWholeRangeSeconds, each wheel notch a fixed kScalePerNotch, fractions of a notch from a
/// high-resolution wheel or a touchpad added up as they come. SDL-free, so the event pump stays a
/// thin switch over SDL's events and the sums can be tested on their own.
class SdlControls {
public:
    /// A held key or a stick pushed all the way crosses the whole range in this long.
    static constexpr float kWholeRangeSeconds = 0.4f;
    static constexpr float kScalePerSecond = 1.0f / kWholeRangeSeconds;
    /// One wheel notch changes the scale by a tenth of its range.
    static constexpr float kScalePerNotch = 0.1f;
    /// A stick nearer the middle than this share of its travel reads as let go.
    static constexpr float kStickDeadZone = 0.25f;
    /// A trigger pressed less than this share of its travel reads as let go.
    static constexpr float kTriggerDeadZone = 0.1f;
    /// Controllers followed at once; further ones are ignored until one goes.
    static constexpr int kMaxControllers = 8;

    enum class Key : std::uint8_t { Up, W, Down, S };

    /// A grow or shrink key went down or up.
    void HoldKey(Key key, bool down);
    /// Wheel notches, up (away from the player) positive; fractions come from smooth scrolling.
    void Wheel(float notches);
    /// A controller's left stick, vertical, from SDL's raw -32768..32767 with up negative.
    void Stick(std::int32_t controller, std::int16_t rawY);
    /// A controller's triggers, SDL's raw 0..32767: the right one grows, the left one shrinks.
    void RightTrigger(std::int32_t controller, std::int16_t raw);
    void LeftTrigger(std::int32_t controller, std::int16_t raw);
    /// A controller went away: what it held is let go.
    void RemoveController(std::int32_t controller);
    /// Lets go of every key and forgets unspent notches: the window lost focus, so the key ups
    /// may never come.
    void ReleaseAll();

    /// Held rate now, from -1 (shrinking at full speed) to 1 (growing at full speed).
    float GetRate() const;
    /// The scale change of a frame `seconds` long: the held rate over that time plus every wheel
    /// notch since the last call, which it spends.
    float TakeScaleChange(float seconds);

private:
    struct Pad {
        std::int32_t id = -1;
        float stick = 0.0f;
        float grow = 0.0f;
        float shrink = 0.0f;
    };
    Pad* FindPad(std::int32_t controller);

    std::uint8_t heldKeys = 0;
    float notches = 0.0f;
    std::array<Pad, kMaxControllers> pads{};
};

}  // namespace Platform
