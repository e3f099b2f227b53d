#include "platform/sdl/LibraryNoise.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>

namespace Platform {
namespace {

void WriteError(const std::string& text) {
    ASSERT_EQ(::write(STDERR_FILENO, text.data(), text.size()), static_cast<ssize_t>(text.size()));
}

// What ALSA prints with no sound card and Wayland without a runtime folder is kept off standard
// error; every other line written meanwhile, straight to the descriptor or through stdio, comes
// through whole and in order, an unfinished last line too.
TEST(LibraryNoiseTest, OnlyTheLibrariesOwnLinesAreKeptOffStandardError) {
    testing::internal::CaptureStderr();
    {
        LibraryNoise quiet;
        WriteError("ALSA lib confmisc.c:855:(parse_card) cannot find card '0'\n");
        WriteError("velomire: warning: No sound: no audio output device opened\n");
        WriteError("ALSA lib pcm.c:2666:(snd_pcm_open_noupdate) Unknown PCM default\n");
        std::fprintf(stderr, "error: XDG_RUNTIME_DIR is invalid or not set in the environment.\n");
        std::fprintf(stderr, "error: something else\nno newline at the end");
    }
    WriteError("\nafter\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "velomire: warning: No sound: no audio output device opened\nerror: something else\n"
              "no newline at the end\n\nafter\n");
}

}  // namespace
}  // namespace Platform
