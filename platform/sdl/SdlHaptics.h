#pragma once

#include "platform/haptics/Haptics.h"

#include <memory>
#include <string>

namespace Platform {

/// Haptic pulses through SDL: the rumble of the first game controller that has one, else the
/// first haptic device that can rumble. Without either, pulses are dropped silently; a device
/// plugged in later is picked up at the next pulse, and while the controller that rumbles stays
/// plugged in, the rumble stays on it whatever else comes and goes (the window's event pump keeps SDL's device
/// list current).
class SdlHaptics : public Haptics {
public:
    /// How one pulse type feels: motor strengths 0..1 and length.
    struct Pulse {
        /// Low-frequency (heavy) motor, 0..1.
        float low = 0.0f;
        /// High-frequency (light) motor, 0..1; a single-motor device uses the stronger of the two.
        float high = 0.0f;
        /// Milliseconds. Usually 30 to 250.
        int milliseconds = 0;
    };

    SdlHaptics();
    SdlHaptics(const SdlHaptics&) = delete;
    SdlHaptics& operator=(const SdlHaptics&) = delete;
    ~SdlHaptics() override;

    void Play(HapticType type) override;

    /// The pulse played for `type`: a short light tap, a brighter longer buzz, a long heavy one.
    static Pulse PulseFor(HapticType type);
    /// Whether a device that can pulse is open now.
    bool HasDevice() const;
    /// Its name, empty without one.
    std::string GetDeviceName() const;

private:
    struct Device;

    /// Opens a device when SDL's device lists changed since the last look.
    void Refresh();

    std::unique_ptr<Device> device;
    bool started = false;
    int knownJoysticks = -1;
    int knownHaptics = -1;
};

}  // namespace Platform
