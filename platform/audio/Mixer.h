#pragma once

#include "platform/audio/SoundClip.h"
#include "platform/audio/SynthVoice.h"

#include <array>

namespace Platform {

/// Mixes the sounds into one mono stream: up to `Voices` clips at once (a new clip past that
/// replaces the one nearest its end) over up to `SynthVoices` continuous voices the game made.
/// Knows nothing of devices or of what the sounds are: the audio device's thread calls Render,
/// the game's thread Play, StartVoice and StopVoice, and the caller keeps the two apart (SdlAudio
/// locks the device around them). Renders without allocating.
class Mixer {
public:
    static constexpr int Voices = 8;
    static constexpr int SynthVoices = 4;

    /// A mixer producing `sampleRate` samples a second. Usually 44100 or 48000.
    explicit Mixer(int sampleRate);

    /// Starts `clip` (kept alive by the caller while it plays) at `volume` 0..1. A clip of
    /// another sample rate plays at its own speed, resampled by the nearest sample.
    void Play(const SoundClip& clip, float volume);
    /// Mixes `voice` into every later Render until StopVoice; the caller keeps it alive until
    /// then. A voice already playing is left as it is; past `SynthVoices` voices the new one is
    /// refused with an error line.
    void StartVoice(SynthVoice& voice);
    /// Leaves `voice` out from the next Render on; a voice not playing is left alone.
    void StopVoice(const SynthVoice& voice);
    /// Writes the next `frames` samples into `out`, each within -1..1.
    void Render(float* out, int frames);

    /// Clips still playing.
    int GetPlayingCount() const;
    /// Whether `voice` is started.
    bool IsPlaying(const SynthVoice& voice) const;
    int GetSampleRate() const { return sampleRate; }

private:
    struct Voice {
        const SoundClip* clip = nullptr;
        /// Position in the clip's samples (fractional when the rates differ).
        double position = 0.0;
        double step = 1.0;
        float volume = 0.0f;
    };

    int sampleRate;
    std::array<Voice, Voices> voices{};
    std::array<SynthVoice*, SynthVoices> synthVoices{};
};

}  // namespace Platform
