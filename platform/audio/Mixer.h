#pragma once

#include "platform/audio/SoundClip.h"

#include <array>

namespace Platform {

/// Mixes the sounds into one mono stream: up to `Voices` clips at once (a new clip past that
/// replaces the one nearest its end) over the hum, a continuous voice whose pitch and loudness
/// glide towards the latest setting. Knows nothing of devices: the audio device's thread calls
/// Render, the game's thread Play and SetHum, and the caller keeps the two apart (SdlAudio locks
/// the device around Play and SetHum). Renders without allocating.
class Mixer {
public:
    static constexpr int Voices = 8;

    /// A mixer producing `sampleRate` samples a second. Usually 44100 or 48000.
    explicit Mixer(int sampleRate);

    /// Starts `clip` (kept alive by the caller while it plays) at `volume` 0..1. A clip of
    /// another sample rate plays at its own speed, resampled by the nearest sample.
    void Play(const SoundClip& clip, float volume);
    /// The hum's target pitch in Hz and loudness 0..1.
    void SetHum(float frequency, float volume);
    /// Writes the next `frames` samples into `out`, each within -1..1.
    void Render(float* out, int frames);

    /// Clips still playing.
    int GetPlayingCount() const;
    int GetSampleRate() const { return sampleRate; }

private:
    struct Voice {
        const SoundClip* clip = nullptr;
        /// Position in the clip's samples (fractional when the rates differ).
        double position = 0.0;
        double step = 1.0;
        float volume = 0.0f;
    };

    float HumSample();

    int sampleRate;
    std::array<Voice, Voices> voices{};
    float humTargetHz = 0.0f;
    float humTargetVolume = 0.0f;
    float humHz = 0.0f;
    float humVolume = 0.0f;
    float humPhase = 0.0f;
    float treadPhase = 0.0f;
    float rumble = 0.0f;
    unsigned rumbleNoise = 0x2545F491u;
};

}  // namespace Platform
