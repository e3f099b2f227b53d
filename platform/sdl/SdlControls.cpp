/*
 * Keeps the latest state of keys and controllers plus a running sum of wheel notches, and turns
 * them into one signed scale change. Key, stick and trigger events overwrite state, while wheel
 * events add up; GetRate only reads, but TakeScaleChange empties the notches, so it belongs once
 * in each frame. Controllers sit in a fixed array of slots, where a negative id marks a free one.
 */
#include "platform/sdl/SdlControls.h"

#include <algorithm>
#include <cmath>

namespace Platform {

namespace {

// One bit for each key: Up 1, W 2, Down 4, S 8, so the grow mask is 3 and the shrink mask 12.
// Letting go of W while Up is down therefore keeps the wheel growing.
constexpr std::uint8_t Bit(SdlControls::Key key) { return static_cast<std::uint8_t>(1u << static_cast<int>(key)); }
constexpr std::uint8_t kGrowKeys = Bit(SdlControls::Key::Up) | Bit(SdlControls::Key::W);
constexpr std::uint8_t kShrinkKeys = Bit(SdlControls::Key::Down) | Bit(SdlControls::Key::S);

// A raw axis as a share of its travel past the dead zone, 0 to 1 either way.
float PastDeadZone(float share, float deadZone) {
    // The raw value -32768 divided by 32767 is slightly beyond -1, hence the cap.
    const float magnitude = std::min(std::fabs(share), 1.0f);
    if (magnitude <= deadZone) return 0.0f;
    // Rescaled so that motion starts from 0 at the dead zone's edge instead of jumping: with a
    // dead zone of 0.25, a share of 0.625 gives 0.375 / 0.75 = 0.5.
    return std::copysign((magnitude - deadZone) / (1.0f - deadZone), share);
}

}  // namespace

void SdlControls::HoldKey(Key key, bool down) {
    if (down) {
        heldKeys = static_cast<std::uint8_t>(heldKeys | Bit(key));
    } else {
        heldKeys = static_cast<std::uint8_t>(heldKeys & ~Bit(key));
    }
}

void SdlControls::Wheel(float value) {
    // A single NaN or infinity would spoil the whole sum.
    if (std::isfinite(value)) notches += value;
}

SdlControls::Pad* SdlControls::FindPad(std::int32_t controller) {
    for (Pad& pad : pads) {
        if (pad.id == controller) return &pad;
    }
    // A free slot is taken only after all slots were searched for the id, since a known controller
    // can sit behind a freed slot and must not get a second one.
    for (Pad& pad : pads) {
        if (pad.id < 0) {
            pad = Pad{};
            pad.id = controller;
            return &pad;
        }
    }
    return nullptr;
}

void SdlControls::Stick(std::int32_t controller, std::int16_t rawY) {
    // Up is negative on the stick and grows the wheel.
    if (Pad* pad = FindPad(controller)) pad->stick = -PastDeadZone(static_cast<float>(rawY) / 32767.0f, kStickDeadZone);
}

void SdlControls::RightTrigger(std::int32_t controller, std::int16_t raw) {
    if (Pad* pad = FindPad(controller)) {
        pad->grow = PastDeadZone(std::max(0.0f, static_cast<float>(raw) / 32767.0f), kTriggerDeadZone);
    }
}

void SdlControls::LeftTrigger(std::int32_t controller, std::int16_t raw) {
    if (Pad* pad = FindPad(controller)) {
        pad->shrink = PastDeadZone(std::max(0.0f, static_cast<float>(raw) / 32767.0f), kTriggerDeadZone);
    }
}

void SdlControls::RemoveController(std::int32_t controller) {
    for (Pad& pad : pads) {
        if (pad.id == controller) pad = Pad{};
    }
}

void SdlControls::ReleaseAll() {
    heldKeys = 0;
    notches = 0.0f;
    // The ids stay, so connected controllers keep their slots.
    for (Pad& pad : pads) {
        pad.stick = 0.0f;
        pad.grow = 0.0f;
        pad.shrink = 0.0f;
    }
}

float SdlControls::GetRate() const {
    float rate = 0.0f;
    // Up and W together still count once, and a grow key against a shrink key cancels to 0.
    if (heldKeys & kGrowKeys) rate += 1.0f;
    if (heldKeys & kShrinkKeys) rate -= 1.0f;
    for (const Pad& pad : pads) {
        if (pad.id >= 0) rate += pad.stick + pad.grow - pad.shrink;
    }
    // A held key plus a stick pushed fully the same way sums to 2 and is cut to 1.
    return std::clamp(rate, -1.0f, 1.0f);
}

float SdlControls::TakeScaleChange(float seconds) {
    // At full rate, 0.1 seconds give 1 * 2.5 * 0.1 = 0.25. A zero or negative time adds nothing
    // for held controls, but the notches still count.
    const float held = seconds > 0.0f ? GetRate() * kScalePerSecond * seconds : 0.0f;
    const float wheel = notches * kScalePerNotch;
    notches = 0.0f;
    return held + wheel;
}

}  // namespace Platform
