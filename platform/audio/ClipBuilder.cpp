/*
 * Builds a clip by summing parts into one buffer: the constructor sizes it with silence, Tone and
 * Noise add their samples to what is there, and Build returns a rescaled copy. Both generators
 * place themselves with SampleAt and shape their loudness with Gain. Overlapping parts may sum
 * past 1 along the way, because levels are only brought to the peak in Build.
 */
#include "platform/audio/ClipBuilder.h"

#include "platform/audio/Noise.h"
#include "platform/engine/Mathf.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace Platform {

namespace {

// Every part fades out over its last few milliseconds, so a cut-off tone does not click.
constexpr float kRelease = 0.006f;

}  // namespace

ClipBuilder::ClipBuilder(std::string n, float duration, int rate) : name(std::move(n)), sampleRate(rate) {
    // Written as a negated comparison so that a NaN duration is refused too.
    if (!(duration > 0.0f) || duration > 30.0f || rate < 8000 || rate > 192000) {
        throw std::invalid_argument("The sound '" + name +
                                    "' must last more than 0 and at most 30 seconds at 8000 to 192000 samples a "
                                    "second.");
    }
    // Rounds up, so even the shortest accepted duration gets one sample.
    samples.assign(static_cast<std::size_t>(std::ceil(duration * static_cast<float>(rate))), 0.0f);
}

// The result may equal the buffer's size, as callers use it as an exclusive end. Clamping cuts off
// parts that reach outside the clip.
int ClipBuilder::SampleAt(float seconds) const {
    return std::clamp(static_cast<int>(std::lround(seconds * static_cast<float>(sampleRate))), 0,
                      static_cast<int>(samples.size()));
}

float ClipBuilder::Gain(float t, float length, const Envelope& envelope) const {
    float gain = envelope.attack > 0.0f ? std::min(1.0f, t / envelope.attack) : 1.0f;
    // With attack 0.004 and decay 0.1, the gain at t = 0.104 is e^-1, about 0.37.
    if (envelope.decay > 0.0f && t > envelope.attack) gain *= std::exp(-(t - envelope.attack) / envelope.decay);
    const float left = length - t;
    if (left < kRelease) gain *= std::max(0.0f, left / kRelease);
    return gain;
}

float ClipBuilder::WaveAt(Wave wave, float phase) {
    switch (wave) {
        case Wave::Sine:
            return std::sin(2.0f * Mathf::Pi * phase);
        case Wave::Triangle:
            // Runs from -1 at phase 0 up to 1 at phase 0.5 and back.
            return 4.0f * std::fabs(phase - std::floor(phase + 0.5f)) - 1.0f;
        case Wave::Square:
            return phase - std::floor(phase) < 0.5f ? 1.0f : -1.0f;
        case Wave::Saw:
            return 2.0f * (phase - std::floor(phase + 0.5f));
    }
    return 0.0f;
}

ClipBuilder& ClipBuilder::Tone(float start, float length, float fromHz, float toHz, Wave wave, float level,
                               Envelope envelope) {
    const int first = SampleAt(start);
    const int last = SampleAt(start + length);
    const float dt = 1.0f / static_cast<float>(sampleRate);
    const float ratio = toHz / fromHz;
    float phase = 0.0f;
    for (int i = first; i < last; ++i) {
        const float t = static_cast<float>(i - first) * dt;
        // Equal times give equal pitch ratios: from 200 to 800 Hz the halfway pitch is 400, not
        // 500. Both frequencies must be above zero.
        const float hz = fromHz * std::pow(ratio, t / length);
        samples[static_cast<std::size_t>(i)] += level * Gain(t, length, envelope) * WaveAt(wave, phase);
        // Phase is accumulated step by step because the pitch changes; computing it from t and the
        // current hz would bend the glide. Wrapping keeps it small, so float precision holds in
        // long tones.
        phase += hz * dt;
        phase -= std::floor(phase);
    }
    return *this;
}

ClipBuilder& ClipBuilder::Noise(float start, float length, float brightness, float level, Envelope envelope) {
    const int first = SampleAt(start);
    const int last = SampleAt(start + length);
    const float dt = 1.0f / static_cast<float>(sampleRate);
    // The lower bound keeps the make-up gain below finite.
    const float smoothing = std::clamp(brightness, 0.001f, 1.0f);
    float filtered = 0.0f;
    for (int i = first; i < last; ++i) {
        filtered += smoothing * (WhiteNoise(noiseState) - filtered);
        const float t = static_cast<float>(i - first) * dt;
        // A dull low-passed burst is quieter than its source; bring it back towards full level.
        const float makeUp = 1.0f / std::sqrt(smoothing);
        samples[static_cast<std::size_t>(i)] +=
            level * Gain(t, length, envelope) * std::clamp(filtered * makeUp, -1.0f, 1.0f);
    }
    return *this;
}

SoundClip ClipBuilder::Build(float peak) const {
    SoundClip clip;
    clip.name = name;
    clip.sampleRate = sampleRate;
    clip.samples = samples;
    float loudest = 0.0f;
    for (float s : clip.samples) loudest = std::max(loudest, std::fabs(s));
    // A silent clip is left alone, since scaling it would divide by zero.
    if (loudest > 0.0f) {
        const float scale = peak / loudest;
        for (float& s : clip.samples) s *= scale;
    }
    return clip;
}

}  // namespace Platform
