#include "platform/audio/ClipBuilder.h"
#include "platform/sdl/SdlAudio.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

using Platform::ClipBuilder;
using Platform::SdlAudio;

// SDL's dummy output consumes the stream in real time on SDL's own audio thread, so the mixer is
// driven from there while the game thread plays clips and moves the hum, as in a race.
TEST(SdlAudio, TheAudioThreadPlaysAClipToItsEndWhileTheGameThreadKeepsChangingTheSound) {
    ASSERT_EQ(setenv("SDL_AUDIODRIVER", "dummy", 1), 0);
    const Platform::SoundClip clip =
        ClipBuilder("tick", 0.25f).Tone(0.0f, 0.25f, 440.0f, 660.0f, ClipBuilder::Wave::Sine, 0.5f).Build();
    {
        SdlAudio audio;
        ASSERT_TRUE(audio.IsOpen());
        EXPECT_EQ(audio.GetDriverName(), "dummy");
        audio.Play(clip, 0.5f);
        EXPECT_EQ(audio.GetPlayingCount(), 1) << "a quarter-second clip cannot be over yet";

        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        int changes = 0;
        while (audio.GetPlayingCount() > 0 && std::chrono::steady_clock::now() < giveUp) {
            audio.SetHum(100.0f + static_cast<float>(changes % 50), 0.3f);
            if (++changes % 20 == 0) audio.Play(clip, 0.1f);
            if (changes > 200) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // The later clips end too: nothing is played once the game stops asking.
        while (audio.GetPlayingCount() > 0 && std::chrono::steady_clock::now() < giveUp) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_EQ(audio.GetPlayingCount(), 0) << "the audio thread never finished the clips";
        audio.SetHum(0.0f, 0.0f);
    }
    unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
