#pragma once

namespace Platform {

/// The pulses the game asks for.
enum class HapticType { MediumImpact, Success, Failure };

/// Plays short haptic pulses. The real one drives a device where there is one; headless runs use
/// NullHaptics, tests RecordingHaptics.
class Haptics {
public:
    virtual ~Haptics() = default;
    /// Plays one pulse of `type` now; does nothing where no device can pulse.
    virtual void Play(HapticType type) = 0;

    /// The service the game uses; a do-nothing one until the program installs another.
    static Haptics& Get();
    /// Installs `haptics` (it must outlive its use); nullptr restores the do-nothing one.
    static void Set(Haptics* haptics);
};

}  // namespace Platform
