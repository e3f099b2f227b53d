#include "platform/audio/ClipBuilder.h"
#include "platform/sdl/SdlAudio.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

using Platform::ClipBuilder;
using Platform::SdlAudio;

/// A quiet voice that counts the samples the audio thread asked of it.
class CountingVoice : public Platform::SynthVoice {
public:
    void Render(float* out, int frames, int) override {
        for (int i = 0; i < frames; ++i) out[i] += 0.01f;
        rendered.fetch_add(frames);
    }
    std::atomic<long long> rendered{0};
};

// SDL's dummy output consumes the stream in real time on SDL's own audio thread, so the mixer is
// driven from there while the game thread plays clips and starts and stops a voice, as in a race.
TEST(SdlAudio, TheAudioThreadPlaysAClipToItsEndWhileTheGameThreadKeepsChangingTheSound) {
    ASSERT_EQ(setenv("SDL_AUDIODRIVER", "dummy", 1), 0);
    const Platform::SoundClip clip =
        ClipBuilder("tick", 0.25f).Tone(0.0f, 0.25f, 440.0f, 660.0f, ClipBuilder::Wave::Sine, 0.5f).Build();
    // Made before the audio device, so it outlives the device whatever a failed check cuts short.
    CountingVoice voice;
    {
        SdlAudio audio;
        ASSERT_TRUE(audio.IsOpen());
        EXPECT_EQ(audio.GetDriverName(), "dummy");
        audio.StartVoice(voice);
        audio.Play(clip, 0.5f);
        EXPECT_EQ(audio.GetPlayingCount(), 1) << "a quarter-second clip cannot be over yet";

        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        int changes = 0;
        while (audio.GetPlayingCount() > 0 && std::chrono::steady_clock::now() < giveUp) {
            if (changes % 30 == 15) audio.StopVoice(voice);
            if (changes % 30 == 0) audio.StartVoice(voice);
            if (++changes % 20 == 0) audio.Play(clip, 0.1f);
            if (changes > 200) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // The later clips end too: nothing is played once the game stops asking.
        while (audio.GetPlayingCount() > 0 && std::chrono::steady_clock::now() < giveUp) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_EQ(audio.GetPlayingCount(), 0) << "the audio thread never finished the clips";
        EXPECT_GT(voice.rendered.load(), 0) << "the audio thread never rendered the voice";
        // Once stopped, the voice is the game's again: the audio thread asks nothing more of it.
        audio.StopVoice(voice);
        const long long stoppedAt = voice.rendered.load();
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        EXPECT_EQ(voice.rendered.load(), stoppedAt) << "a stopped voice is still rendered";
    }
    unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
