#pragma once

#include "platform/audio/SoundClip.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Platform {

/// How one part sounds over time.
struct ClipEnvelope {
    /// Seconds of the fade-in. Usually 0.002-0.01, enough to avoid a click.
    float attack = 0.004f;
    /// Seconds in which the level falls to about a third (e^-1) after the fade-in; 0 keeps it
    /// level to the end (where a short fade-out still avoids a click).
    float decay = 0.0f;
};

/// Synthesises a sound clip from parts laid over one another on a timeline: tones (a wave whose
/// pitch slides from one frequency to another) and noise bursts, each with a short fade-in and an
/// exponential fade-out. Every effect of the game is made this way at start-up; no sample files.
class ClipBuilder {
public:
    enum class Wave { Sine, Triangle, Square, Saw };

    using Envelope = ClipEnvelope;

    /// A clip of `duration` seconds at `sampleRate`, silent until parts are added.
    ClipBuilder(std::string name, float duration, int sampleRate = 44100);

    /// Adds a tone from `start` for `length` seconds, its pitch sliding from `fromHz` to `toHz`
    /// (exponentially, as the ear hears a glide), at `level` (0..1).
    ClipBuilder& Tone(float start, float length, float fromHz, float toHz, Wave wave, float level,
                      Envelope envelope = {});
    /// Adds white noise smoothed by a one-pole low-pass: `brightness` 1 leaves it hissing, 0.05 a
    /// dull thud. The noise is seeded, so a clip is the same every time it is built.
    ClipBuilder& Noise(float start, float length, float brightness, float level, Envelope envelope = {});
    /// The finished clip, scaled so its loudest sample is at `peak` (unless it is silent).
    SoundClip Build(float peak = 0.9f) const;

    /// One period of `wave` at phase `phase` (0..1), -1..1.
    static float WaveAt(Wave wave, float phase);

private:
    float Gain(float t, float length, const Envelope& envelope) const;
    int SampleAt(float seconds) const;

    std::string name;
    int sampleRate;
    std::vector<float> samples;
    std::uint32_t noiseState = 0x9E3779B9u;
};

}  // namespace Platform
