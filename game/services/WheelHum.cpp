#include "game/services/WheelHum.h"

#include "platform/audio/Noise.h"
#include "platform/engine/Mathf.h"

#include <algorithm>
#include <cmath>

namespace Velomire {

namespace {

// How fast the hum follows its setting: about 60 ms to get most of the way, smooth to the ear.
constexpr float kGlideSeconds = 0.06f;
// The tread: the hum pulses a little at a sixth of its pitch, as a rolling tire does.
constexpr float kTreadShare = 1.0f / 6.0f;

}  // namespace

void WheelHum::Steer(float frequency, float loudness) {
    setting.store(Setting{std::clamp(frequency, 0.0f, 4000.0f), std::clamp(loudness, 0.0f, 1.0f)});
}

void WheelHum::Render(float* out, int frames, int sampleRate) {
    // One setting for the whole buffer, as the game sees it when the buffer starts.
    const Setting target = setting.load();
    const float dt = 1.0f / static_cast<float>(sampleRate);
    const float follow = 1.0f - std::exp(-dt / kGlideSeconds);
    for (int i = 0; i < frames; ++i) out[i] += NextSample(target, dt, follow);
}

float WheelHum::NextSample(const Setting& target, float dt, float follow) {
    // From silence the hum starts at its pitch rather than sliding up from nothing.
    if (volume < 1e-4f) hz = target.frequency;
    hz += (target.frequency - hz) * follow;
    volume += (target.volume - volume) * follow;
    if (volume < 1e-5f) return 0.0f;
    phase += hz * dt;
    phase -= std::floor(phase);
    treadPhase += hz * kTreadShare * dt;
    treadPhase -= std::floor(treadPhase);
    // A low body with two overtones, a soft grit of road noise, pulsing with the tread.
    const float p = 2.0f * Platform::Mathf::Pi * phase;
    const float body = 0.62f * std::sin(p) + 0.26f * std::sin(2.0f * p) + 0.12f * std::sin(3.0f * p);
    rumble += 0.05f * (Platform::WhiteNoise(rumbleNoise) - rumble);
    const float tread = 0.8f + 0.2f * std::sin(2.0f * Platform::Mathf::Pi * treadPhase);
    return volume * tread * (0.85f * body + 1.2f * rumble);
}

}  // namespace Velomire
