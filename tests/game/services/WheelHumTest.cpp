#include "game/services/SoundManager.h"
#include "game/services/WheelHum.h"

#include "platform/sdl/SdlAudio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>
#include <vector>

namespace Velomire {
namespace {

constexpr int kRate = 44100;

/// `seconds` of `hum` as the audio thread would render it, in the device's 512-sample buffers.
std::vector<float> Listen(WheelHum& hum, float seconds) {
    std::vector<float> out(static_cast<std::size_t>(seconds * kRate), 0.0f);
    for (std::size_t at = 0; at < out.size(); at += 512) {
        hum.Render(out.data() + at, static_cast<int>(std::min<std::size_t>(512, out.size() - at)), kRate);
    }
    return out;
}

/// The strongest period between 40 and 400 Hz, as a frequency: the lag of the autocorrelation's peak.
float DominantFrequency(const std::vector<float>& s) {
    const int shortest = kRate / 400;
    const int longest = kRate / 40;
    double best = -1e30;
    int bestLag = shortest;
    for (int lag = shortest; lag <= longest; ++lag) {
        double sum = 0.0;
        for (std::size_t i = 0; i + static_cast<std::size_t>(lag) < s.size(); ++i) sum += s[i] * s[i + lag];
        if (sum > best) {
            best = sum;
            bestLag = lag;
        }
    }
    return static_cast<float>(kRate) / static_cast<float>(bestLag);
}

/// The largest change from one sample to the next in s[first, last).
float LargestStep(const std::vector<float>& s, std::size_t first, std::size_t last) {
    float largest = 0.0f;
    for (std::size_t i = first + 1; i < last; ++i) largest = std::max(largest, std::fabs(s[i] - s[i - 1]));
    return largest;
}

/// Steers `hum` as the sound manager does for a wheel of `radius` at `speed` on the ground.
void Roll(WheelHum& hum, float speed, float radius) {
    hum.Steer(SoundManager::HumFrequency(speed, radius), SoundManager::HumVolume(speed, true));
}

TEST(WheelHumTest, AWheelAtRestIsSilentAndTheHumAddsToWhatElsePlays) {
    WheelHum fresh;
    std::vector<float> out(2048, 0.25f);
    fresh.Render(out.data(), static_cast<int>(out.size()), kRate);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float s) { return s == 0.25f; })) << "a new hum sounds";

    WheelHum hum;
    Roll(hum, 0.0f, 0.5f);
    const std::vector<float> standing = Listen(hum, 0.2f);
    EXPECT_TRUE(std::all_of(standing.begin(), standing.end(), [](float s) { return s == 0.0f; }))
        << "a wheel standing still hums";

    Roll(hum, 12.0f, 0.5f);
    Listen(hum, 0.3f);
    Roll(hum, 0.0f, 0.5f);
    const std::vector<float> stopped = Listen(hum, 1.0f);
    EXPECT_GT(LargestStep(stopped, 0, 100), 0.0f) << "the hum stopped dead instead of fading";
    EXPECT_TRUE(std::all_of(stopped.end() - 1000, stopped.end(), [](float s) { return s == 0.0f; }))
        << "the hum did not fade to silence once the wheel stopped";
}

TEST(WheelHumTest, ItSoundsAtThePitchItIsSteeredToWhichRisesWithTheWheelsSpeed) {
    struct Case {
        float speed;
        float radius;
    };
    // Each faster or smaller than the one before: 68, 98, 162 and 238 Hz.
    const Case rising[] = {{3.0f, 0.5f}, {8.0f, 0.5f}, {15.0f, 0.4f}, {22.0f, 0.35f}};
    float previous = 0.0f;
    for (const Case& c : rising) {
        SCOPED_TRACE(c.speed);
        WheelHum hum;
        Roll(hum, c.speed, c.radius);
        EXPECT_EQ(hum.GetFrequency(), SoundManager::HumFrequency(c.speed, c.radius));
        const std::vector<float> out = Listen(hum, 0.5f);
        // From silence the hum starts at its pitch: the first 50 ms already sound there.
        const std::vector<float> start(out.begin(), out.begin() + kRate / 20);
        const std::vector<float> settled(out.begin() + kRate / 4, out.end());
        const float hz = DominantFrequency(settled);
        EXPECT_NEAR(hz, hum.GetFrequency(), hum.GetFrequency() * 0.05f);
        EXPECT_NEAR(DominantFrequency(start), hum.GetFrequency(), hum.GetFrequency() * 0.08f);
        EXPECT_GT(hz, previous);
        previous = hz;
    }
}

TEST(WheelHumTest, ASuddenChangeOfSpeedOrALandingGlidesWithoutAClick) {
    struct Case {
        const char* what;
        float fromSpeed, fromRadius;
        bool fromGround;
        float toSpeed, toRadius;
    };
    // Each ends on the loudest, highest hum, whose own steps bound what a glide there may take.
    const Case jumps[] = {
        {"a crawl to full speed in one frame", 2.0f, 0.5f, true, 22.0f, 0.35f},
        {"a landing at full speed", 22.0f, 0.35f, false, 22.0f, 0.35f},
        {"a big wheel shrunk at once", 22.0f, 1.4f, true, 22.0f, 0.35f},
    };
    for (const Case& c : jumps) {
        SCOPED_TRACE(c.what);
        WheelHum hum;
        hum.Steer(SoundManager::HumFrequency(c.fromSpeed, c.fromRadius),
                  SoundManager::HumVolume(c.fromSpeed, c.fromGround));
        const std::vector<float> before = Listen(hum, 0.3f);
        Roll(hum, c.toSpeed, c.toRadius);
        const std::vector<float> after = Listen(hum, 0.6f);
        const float settledStep = LargestStep(after, after.size() - kRate / 5, after.size());
        ASSERT_GT(settledStep, 0.0f);
        // Across the change: the last sample before it, then the glide.
        std::vector<float> across(before.end() - 1, before.end());
        across.insert(across.end(), after.begin(), after.begin() + kRate / 5);
        EXPECT_LE(LargestStep(across, 0, across.size()), settledStep * 1.25f) << "settled steps reach " << settledStep;
    }
}

/// Hands the audio thread the hum and notes, as atomics, how much it rendered and how loud.
class ListeningVoice : public Platform::SynthVoice {
public:
    explicit ListeningVoice(WheelHum& h) : hum(h) {}
    void Render(float* out, int frames, int sampleRate) override {
        hum.Render(out, frames, sampleRate);
        float peak = 0.0f;
        for (int i = 0; i < frames; ++i) peak = std::max(peak, std::fabs(out[i]));
        if (peak > loudest.load()) loudest.store(peak);
        rendered.fetch_add(frames);
    }
    WheelHum& hum;
    std::atomic<float> loudest{0.0f};
    std::atomic<long long> rendered{0};
};

// SDL's dummy output renders on SDL's own audio thread in real time while this thread steers the
// hum every millisecond, as the game does every frame; the thread sanitizer watches the two.
TEST(WheelHumTest, TheGameThreadSteersTheHumWhileTheAudioThreadRendersIt) {
    ASSERT_EQ(setenv("SDL_AUDIODRIVER", "dummy", 1), 0);
    WheelHum hum;
    ListeningVoice voice(hum);
    {
        Platform::SdlAudio audio;
        ASSERT_TRUE(audio.IsOpen());
        audio.StartVoice(voice);
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        for (int frame = 0; std::chrono::steady_clock::now() < giveUp; ++frame) {
            Roll(hum, static_cast<float>(frame % 200) * 0.1f, 0.5f);
            if (frame >= 300 && voice.rendered.load() > kRate / 10) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        audio.StopVoice(voice);
    }
    unsetenv("SDL_AUDIODRIVER");
    EXPECT_GT(voice.rendered.load(), kRate / 10) << "the audio thread rendered less than 0.1 s of hum in 5 s";
    EXPECT_GT(voice.loudest.load(), 0.01f) << "the steered hum never reached the output";
}

}  // namespace
}  // namespace Velomire
