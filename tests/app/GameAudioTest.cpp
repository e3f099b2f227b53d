#include "app/GameAudio.h"

#include "game/services/SoundManager.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// The windowed game and the page both open their sound here, so the race hums in either.
TEST(GameAudio, TheDeviceTheGameOpensHasTheRaceHumStartedOnIt) {
    ASSERT_EQ(setenv("SDL_AUDIODRIVER", "dummy", 1), 0);
    {
        const auto audio = Velomire::App::OpenGameAudio();
        ASSERT_TRUE(audio->IsOpen());
        EXPECT_TRUE(audio->IsPlaying(Velomire::SoundManager::GetHum()));
        audio->StopVoice(Velomire::SoundManager::GetHum());
        EXPECT_FALSE(audio->IsPlaying(Velomire::SoundManager::GetHum()));
    }
    unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
