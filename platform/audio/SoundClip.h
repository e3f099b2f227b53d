#pragma once

#include <string>
#include <vector>

namespace Platform {

/// A short mono sound held in memory: samples from -1 to 1 at `sampleRate` per second.
struct SoundClip {
    /// A name for logs and tests, e.g. "coin".
    std::string name;
    /// Samples per second. Usually 44100.
    int sampleRate = 44100;
    std::vector<float> samples;

    /// Length in seconds.
    float GetDuration() const {
        return sampleRate > 0 ? static_cast<float>(samples.size()) / static_cast<float>(sampleRate) : 0.0f;
    }
};

}  // namespace Platform
