#include "platform/audio/Mixer.h"

#include "platform/engine/Mathf.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace Platform {

namespace {

// How fast the hum follows its setting: about 60 ms to get most of the way, smooth to the ear.
constexpr float kGlideSeconds = 0.06f;
// The tread: the hum pulses a little at a sixth of its pitch, as a rolling tire does.
constexpr float kTreadShare = 1.0f / 6.0f;

}  // namespace

Mixer::Mixer(int rate) : sampleRate(rate) {
    if (rate < 8000 || rate > 192000) {
        throw std::invalid_argument("The audio mixer needs 8000 to 192000 samples a second, got " +
                                    std::to_string(rate) + ".");
    }
}

void Mixer::Play(const SoundClip& clip, float volume) {
    if (clip.samples.empty() || !(volume > 0.0f)) return;
    Voice* slot = nullptr;
    for (Voice& v : voices) {
        if (!v.clip) {
            slot = &v;
            break;
        }
    }
    if (!slot) {
        // Every voice busy: the one closest to its end gives way.
        slot = &*std::max_element(voices.begin(), voices.end(), [](const Voice& a, const Voice& b) {
            return a.position / static_cast<double>(a.clip->samples.size()) <
                   b.position / static_cast<double>(b.clip->samples.size());
        });
    }
    slot->clip = &clip;
    slot->position = 0.0;
    slot->step = static_cast<double>(clip.sampleRate) / static_cast<double>(sampleRate);
    slot->volume = std::min(volume, 1.0f);
}

void Mixer::SetHum(float frequency, float volume) {
    humTargetHz = std::clamp(frequency, 0.0f, 4000.0f);
    humTargetVolume = std::clamp(volume, 0.0f, 1.0f);
}

int Mixer::GetPlayingCount() const {
    return static_cast<int>(std::count_if(voices.begin(), voices.end(), [](const Voice& v) { return v.clip; }));
}

float Mixer::HumSample() {
    const float dt = 1.0f / static_cast<float>(sampleRate);
    const float follow = 1.0f - std::exp(-dt / kGlideSeconds);
    // From silence the hum starts at its pitch rather than sliding up from nothing.
    if (humVolume < 1e-4f) humHz = humTargetHz;
    humHz += (humTargetHz - humHz) * follow;
    humVolume += (humTargetVolume - humVolume) * follow;
    if (humVolume < 1e-5f) return 0.0f;
    humPhase += humHz * dt;
    humPhase -= std::floor(humPhase);
    treadPhase += humHz * kTreadShare * dt;
    treadPhase -= std::floor(treadPhase);
    // A low body with two overtones, a soft grit of road noise, pulsing with the tread.
    const float p = 2.0f * Mathf::Pi * humPhase;
    const float body = 0.62f * std::sin(p) + 0.26f * std::sin(2.0f * p) + 0.12f * std::sin(3.0f * p);
    rumbleNoise ^= rumbleNoise << 13;
    rumbleNoise ^= rumbleNoise >> 17;
    rumbleNoise ^= rumbleNoise << 5;
    const float white = static_cast<float>(rumbleNoise) / 2147483648.0f - 1.0f;
    rumble += 0.05f * (white - rumble);
    const float tread = 0.8f + 0.2f * std::sin(2.0f * Mathf::Pi * treadPhase);
    return humVolume * tread * (0.85f * body + 1.2f * rumble);
}

void Mixer::Render(float* out, int frames) {
    for (int i = 0; i < frames; ++i) {
        float sum = HumSample();
        for (Voice& v : voices) {
            if (!v.clip) continue;
            const std::size_t index = static_cast<std::size_t>(v.position);
            if (index >= v.clip->samples.size()) {
                v.clip = nullptr;
                continue;
            }
            sum += v.volume * v.clip->samples[index];
            v.position += v.step;
        }
        // A soft limit: loud moments bend instead of clipping harshly.
        out[i] = std::tanh(sum);
    }
}

}  // namespace Platform
