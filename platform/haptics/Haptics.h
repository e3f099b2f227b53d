#pragma once

namespace Platform {

/// The three pulses the game plays.
enum class HapticType { MediumImpact, Success, Failure };

/// The haptics service: plays a short pulse. Implementations: SDL rumble (platform/sdl),
/// NullHaptics for headless runs, RecordingHaptics for tests.
class Haptics {
public:
    virtual ~Haptics() = default;
    virtual void Play(HapticType type) = 0;

    /// The service the game uses; a do-nothing one until the program installs another.
    static Haptics& Get();
    /// Installs `haptics` (it must outlive its use); nullptr restores the do-nothing one.
    static void Set(Haptics* haptics);
};

}  // namespace Platform
