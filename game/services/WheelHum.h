#pragma once

#include "platform/audio/SynthVoice.h"

#include <atomic>
#include <cstdint>

namespace Velomire {

/// The rolling hum under the race: a low body with two overtones and a soft grit of road noise,
/// pulsing a little at a sixth of its pitch as a turning tire's tread does. The game's thread
/// steers it (Steer, every frame); the audio thread renders it, gliding to each new setting
/// over about 60 ms so the steps between frames make no clicks. The setting crosses between the
/// two threads as one atomic value; everything else belongs to the audio thread.
class WheelHum final : public Platform::SynthVoice {
public:
    /// Where the hum should go: its pitch in Hz (usually 40-400; kept within 0-4000) and its
    /// loudness 0..1 (0 silences it). Safe to call while the audio thread renders.
    void Steer(float frequency, float loudness);
    /// The latest setting asked for.
    float GetFrequency() const { return setting.load().frequency; }
    float GetVolume() const { return setting.load().volume; }

    /// On the audio thread: adds the next `frames` samples at `sampleRate` to `out`.
    void Render(float* out, int frames, int sampleRate) override;

private:
    struct Setting {
        float frequency = 0.0f;
        float volume = 0.0f;
    };
    static_assert(std::atomic<Setting>::is_always_lock_free, "the audio thread must never wait for the hum");

    float NextSample(const Setting& target, float dt, float follow);

    std::atomic<Setting> setting{Setting{}};
    // What the voice sounds like now, on its way to the setting: the audio thread's alone.
    float hz = 0.0f;
    float volume = 0.0f;
    float phase = 0.0f;
    float treadPhase = 0.0f;
    float rumble = 0.0f;
    std::uint32_t rumbleNoise = 0x2545F491u;
};

}  // namespace Velomire
