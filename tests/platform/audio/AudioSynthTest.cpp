/*
 * Checks synthesized sound by measuring its samples. Clips from ClipBuilder are tested for pitch,
 * peak, fades and repeatability, with pitch found by counting how often the signal changes sign.
 * The Mixer tests start voices and clips, render a block and compare it with a sum worked out by
 * hand. LevelVoice makes that possible, since its constant level turns the expected output into
 * the tanh of a simple sum.
 */
#include "platform/audio/ClipBuilder.h"
#include "platform/audio/Mixer.h"
#include "platform/engine/Log.h"

#include "support/ErrorPlace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Platform::ClipBuilder;
using Platform::Mixer;
using Platform::SoundClip;
using Wave = Platform::ClipBuilder::Wave;

// Samples per second that CrossingsPerSecond assumes, so the samples given to it must have been
// made or mixed at this rate.
constexpr int kRate = 44100;

/// Sign changes per second over samples [first, last).
float CrossingsPerSecond(const std::vector<float>& s, std::size_t first, std::size_t last) {
    // A 440 Hz tone lasting 0.5 s has 220 periods and about 440 sign changes. Over its 22050
    // samples that gives 440 * 44100 / 22050 = 880 a second, twice the pitch. The range must not
    // be empty, because its length is the divisor.
    int crossings = 0;
    // Each sample is compared with the one before it, hence the start at first + 1. Zero counts as
    // positive, so a silent stretch adds no crossings.
    for (std::size_t i = first + 1; i < last; ++i) crossings += (s[i - 1] < 0.0f) != (s[i] < 0.0f);
    return static_cast<float>(crossings) * kRate / static_cast<float>(last - first);
}

TEST(ClipBuilderTest, EachWaveSoundsAtItsPitch) {
    struct Case {
        Wave wave;
        // Sign changes per period: two for every wave here.
        float crossingsPerPeriod;
    };
    for (const Case& c :
         {Case{Wave::Sine, 2.0f}, Case{Wave::Triangle, 2.0f}, Case{Wave::Square, 2.0f}, Case{Wave::Saw, 2.0f}}) {
        SCOPED_TRACE(static_cast<int>(c.wave));
        const SoundClip clip = ClipBuilder("tone", 0.5f).Tone(0.0f, 0.5f, 440.0f, 440.0f, c.wave, 0.5f).Build();
        // The expected value is 880 a second. The tolerance of 8 a second allows 4 crossings more
        // or less over the half second.
        EXPECT_NEAR(CrossingsPerSecond(clip.samples, 0, clip.samples.size()), 440.0f * c.crossingsPerPeriod, 8.0f);
    }
}

TEST(ClipBuilderTest, AGlideStartsLowAndEndsHighAndTheLoudestSampleIsThePeakAskedFor) {
    const SoundClip clip = ClipBuilder("glide", 1.0f).Tone(0.0f, 1.0f, 200.0f, 800.0f, Wave::Sine, 0.3f).Build(0.7f);
    ASSERT_EQ(clip.samples.size(), static_cast<std::size_t>(kRate));
    // The first twentieth of a second, 2205 samples, is short enough for the pitch to change
    // little within it. Halving the crossings gives Hz.
    const float start = CrossingsPerSecond(clip.samples, 0, kRate / 20) / 2.0f;
    const float end = CrossingsPerSecond(clip.samples, kRate - kRate / 20, kRate) / 2.0f;
    // For a glide in equal ratios the pitch at the middle of the first window is 200 * 4^0.025,
    // about 207 Hz, and at the middle of the last about 772 Hz. One crossing more or less in so
    // short a window shifts the result by 10 Hz, hence the wide tolerances.
    EXPECT_NEAR(start, 207.0f, 25.0f);
    EXPECT_NEAR(end, 772.0f, 50.0f);
    float loudest = 0.0f;
    for (float s : clip.samples) loudest = std::max(loudest, std::fabs(s));
    // The tone was added with 0.3, yet the loudest sample is 0.7: the peak given to Build decides
    // the final level.
    EXPECT_NEAR(loudest, 0.7f, 1e-4f);
    EXPECT_NEAR(clip.GetDuration(), 1.0f, 1e-4f);
}

TEST(ClipBuilderTest, PartsFadeInAndOutSoNoClipStartsOrEndsWithAClick) {
    const SoundClip clip = ClipBuilder("square", 0.2f).Tone(0.0f, 0.2f, 300.0f, 300.0f, Wave::Square, 1.0f).Build();
    // A square wave has no gentle start of its own; it sits at full height from its first sample,
    // so a value near zero here can only come from the fade.
    EXPECT_LT(std::fabs(clip.samples.front()), 0.05f);
    EXPECT_LT(std::fabs(clip.samples.back()), 0.05f);
}

TEST(ClipBuilderTest, NoiseIsTheSameOnEveryBuildAndDullerWhenLessBright) {
    auto noise = [](float brightness) {
        return ClipBuilder("noise", 0.3f).Noise(0.0f, 0.3f, brightness, 1.0f).Build().samples;
    };
    // Compared sample for sample without tolerance: two builders with the same arguments must
    // produce identical noise.
    EXPECT_EQ(noise(0.5f), noise(0.5f));
    const std::vector<float> hiss = noise(1.0f);
    const std::vector<float> thud = noise(0.05f);
    // Duller noise changes more slowly and so crosses zero less often, which lets the pitch
    // measure serve for brightness too.
    EXPECT_GT(CrossingsPerSecond(hiss, 0, hiss.size()), 3.0f * CrossingsPerSecond(thud, 0, thud.size()));
}

TEST(ClipBuilderTest, ASilentClipStaysSilentAndAnImpossibleLengthIsRefusedByName) {
    const SoundClip silent = ClipBuilder("nothing", 0.1f).Build();
    // Silence must pass through Build untouched. Its loudest sample is 0, so scaling it up to a
    // peak would mean dividing by zero.
    EXPECT_TRUE(std::all_of(silent.samples.begin(), silent.samples.end(), [](float s) { return s == 0.0f; }));
    for (float duration : {0.0f, -1.0f, 31.0f}) {
        try {
            // The constructor alone must throw, before any part is added or the clip is built.
            static_cast<void>(ClipBuilder("beep", duration));
            ADD_FAILURE() << "a clip of " << duration << " s was accepted";
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find("'beep'"), std::string::npos) << e.what();
        }
    }
}

/// A voice that adds `level` to every sample and remembers the rate it was asked for.
class LevelVoice : public Platform::SynthVoice {
public:
    explicit LevelVoice(float l) : level(l) {}
    void Render(float* out, int frames, int rate) override {
        // Adds to the buffer instead of assigning, so that what other voices wrote there before is
        // kept.
        for (int i = 0; i < frames; ++i) out[i] += level;
        sampleRate = rate;
    }
    float level;
    int sampleRate = 0;
};

TEST(MixerTest, StartedVoicesAddUpUnderTheClipsUntilStoppedAndOnePastTheLastPlaceIsRefused) {
    std::vector<std::string> errors;
    // WithoutPlace takes the source position off the line, so the expected text does not change
    // when code in the mixer moves.
    Platform::Log::SetSink([&](Platform::LogLevel level, std::string_view line) {
        if (level == Platform::LogLevel::Error) errors.push_back(TestSupport::WithoutPlace(line));
    });
    Mixer mixer(48000);
    // One voice more than there are places, to have one that must be refused. The vector is not
    // resized later, so each voice stays the same object for the mixer.
    std::vector<LevelVoice> voices(Mixer::SynthVoices + 1, LevelVoice(0.1f));
    // Renders one block and returns a single sample for it. That is enough because the levels are
    // constant, and the lambda checks that all 256 samples are equal.
    auto render = [&mixer] {
        std::vector<float> out(256);
        mixer.Render(out.data(), static_cast<int>(out.size()));
        EXPECT_TRUE(std::all_of(out.begin(), out.end(), [&](float s) { return s == out.front(); }));
        return out.front();
    };
    EXPECT_EQ(render(), 0.0f) << "a mixer with nothing started is not silent";
    mixer.StartVoice(voices[0]);
    mixer.StartVoice(voices[0]);
    // The second start changes nothing: counted twice, the voice would give tanh(0.2).
    EXPECT_FLOAT_EQ(render(), std::tanh(0.1f)) << "a voice started twice plays twice";
    EXPECT_EQ(voices[0].sampleRate, 48000);
    // Voice 0 already plays and is started once more without effect. Voices 1 to 3 fill the
    // remaining places and the fifth is refused, so the sum is 4 * 0.1.
    for (LevelVoice& v : voices) mixer.StartVoice(v);
    EXPECT_FLOAT_EQ(render(), std::tanh(0.1f * Mixer::SynthVoices));
    EXPECT_FALSE(mixer.IsPlaying(voices.back()));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Mixer::StartVoice: a voice was started while all 4 places for voices play; it stays silent.");
    mixer.StopVoice(voices[1]);
    // Stopping a voice that no longer plays must do nothing, in particular not free a second place
    // or remove another voice.
    mixer.StopVoice(voices[1]);
    EXPECT_FALSE(mixer.IsPlaying(voices[1]));
    EXPECT_FLOAT_EQ(render(), std::tanh(0.1f * (Mixer::SynthVoices - 1)));
    mixer.StartVoice(voices.back());
    EXPECT_TRUE(mixer.IsPlaying(voices.back())) << "a stopped voice's place was not given back";
    for (const LevelVoice& v : voices) mixer.StopVoice(v);
    EXPECT_EQ(render(), 0.0f) << "a stopped voice still sounds";
    // Still the one error from before: the last voice found the place given back by voice 1, and
    // no stop was reported as a mistake.
    EXPECT_EQ(errors.size(), 1u);
    // The sink writes into the local errors vector, so it has to be taken off before that vector
    // is gone.
    Platform::Log::SetSink({});
}

TEST(MixerTest, ClipsPlayToTheirEndMixWithoutClippingAndANinthTakesTheOldestVoice) {
    const SoundClip loud = ClipBuilder("loud", 0.1f).Tone(0.0f, 0.1f, 500.0f, 500.0f, Wave::Square, 1.0f).Build(1.0f);
    Mixer mixer(kRate);
    LevelVoice under(0.8f);
    mixer.StartVoice(under);
    // One play more than there are voices for clips. The count stays at the limit because the
    // newest play replaces the oldest.
    for (int i = 0; i < Mixer::Voices + 1; ++i) mixer.Play(loud, 1.0f);
    EXPECT_EQ(mixer.GetPlayingCount(), Mixer::Voices);
    // 2205 frames are half of the 0.1 s clip, so every clip is still sounding while the levels are
    // checked.
    std::vector<float> out(kRate / 20);
    mixer.Render(out.data(), static_cast<int>(out.size()));
    // The clips and the 0.8 of the constant voice add up to far more than 1, so only the mixer's
    // own limiting keeps the output in range.
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float s) { return s >= -1.0f && s <= 1.0f; }));
    EXPECT_GT(*std::max_element(out.begin(), out.end()), 0.9f) << "eight loud clips should be loud";
    // The clips have 2205 frames left and this block asks for 4410, so it runs past their end. The
    // constant voice still plays then, but GetPlayingCount does not include it.
    std::vector<float> rest(kRate / 10);
    mixer.Render(rest.data(), static_cast<int>(rest.size()));
    EXPECT_EQ(mixer.GetPlayingCount(), 0) << "the clips did not end";
    mixer.Play(loud, 0.0f);
    EXPECT_EQ(mixer.GetPlayingCount(), 0) << "a silent play takes no voice";
}

TEST(MixerTest, AClipOfAnotherRateKeepsItsPitch) {
    const SoundClip tone = ClipBuilder("tone", 0.5f, 22050).Tone(0.0f, 0.5f, 300.0f, 300.0f, Wave::Sine, 1.0f).Build();
    Mixer mixer(kRate);
    mixer.Play(tone, 0.5f);
    // Half a second at the mixer's rate. Taking one clip sample per output frame would play the
    // 22050 Hz clip at 600 Hz and finish it halfway through this block.
    std::vector<float> out(kRate / 2);
    mixer.Render(out.data(), static_cast<int>(out.size()));
    // The last 200 frames are left out to keep the end of the clip out of the count.
    EXPECT_NEAR(CrossingsPerSecond(out, 0, out.size() - 200) / 2.0f, 300.0f, 8.0f);
}

}  // namespace
