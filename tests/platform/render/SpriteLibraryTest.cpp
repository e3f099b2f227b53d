/*
 * Checks how SpriteLibrary turns a name into a picture read from a PNG in its folder. Each test
 * writes, or leaves out, files in a folder of its own and then asks by name. A found picture is
 * kept and handed out again by the same pointer, while a missing, badly named or oversized one
 * gives null and a single error. GetReadCount shows whether a repeated request went back to the
 * file.
 */
#include "platform/render/PngFile.h"
#include "platform/render/SpriteLibrary.h"

#include "RenderTestSupport.h"
#include "support/PictureBomb.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace Platform {
namespace {

using RenderTesting::ErrorLog;

// Gives each test an empty folder named after it, so tests do not see each other's files. The
// folder is cleared before use as well as afterwards, because a run that was cut short leaves its
// files behind.
class SpriteLibraryTest : public ::testing::Test {
protected:
    SpriteLibraryTest() {
        folder = std::filesystem::temp_directory_path() /
                 ("sprites-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    ~SpriteLibraryTest() override { std::filesystem::remove_all(folder); }

    std::filesystem::path folder;
};

TEST_F(SpriteLibraryTest, ASpriteIsReadFromItsFileOnceAndKept) {
    PixelImage picture(3, 2);
    picture.SetPixel(2, 1, {1.0f, 0.0f, 0.0f, 1.0f});
    std::string error;
    ASSERT_TRUE(PngFile::Write((folder / "dot.png").string(), picture, error)) << error;

    SpriteLibrary sprites(folder);
    const PixelImage* first = sprites.Get("dot");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetWidth(), 3);
    EXPECT_EQ(first->GetHeight(), 2);
    EXPECT_FLOAT_EQ(first->GetPixel(2, 1).r, 1.0f);
    // A pixel that was never set must come back fully transparent, so alpha survives the trip
    // through the file.
    EXPECT_FLOAT_EQ(first->GetPixel(0, 0).a, 0.0f);

    // With the file gone, a second read could only fail, so the same pointer proves that the
    // picture was kept.
    std::filesystem::remove(folder / "dot.png");
    EXPECT_EQ(sprites.Get("dot"), first) << "kept, not read again";
    EXPECT_EQ(sprites.GetReadCount(), 1);
}

TEST_F(SpriteLibraryTest, AMissingOrBadlyNamedSpriteIsOneErrorNamingItAndThenKnownAsMissing) {
    struct Case {
        const char* name;
        const char* mentions;
    };
    const Case cases[] = {{"haptic_on", "haptic_on.png"}, {"../haptic_on", "not a plain file name"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SpriteLibrary sprites(folder);
        ErrorLog log;
        EXPECT_EQ(sprites.Get(c.name), nullptr);
        EXPECT_EQ(sprites.Get(c.name), nullptr);
        EXPECT_TRUE(log.OneErrorMentioning({c.name, c.mentions, "plain rectangle"}));
        // The failed attempt counts as the one read; the second request is answered from memory,
        // without another error.
        EXPECT_EQ(sprites.GetReadCount(), 1);
    }
    ErrorLog log;
    SpriteLibrary sprites(folder);
    EXPECT_EQ(sprites.Get(""), nullptr) << "an image without a sprite";
    EXPECT_TRUE(log.lines.empty());
}

// The header is read first, so the refusal costs no memory: a 30000 x 30000 picture in a tiny
// file would take 3.4 GB decoded, a 100000 x 100000 one cannot even be allocated.
TEST_F(SpriteLibraryTest, APictureBeyondTheSizeCapIsRefusedFromItsHeaderWithOneError) {
    struct Case {
        const char* name;
        std::uint32_t width;
        std::uint32_t height;
        const char* says;
    };
    // The last two cases sit just past each limit. 8193 is one pixel over the longest side. 8192 x
    // 2049 has allowed sides, but at 4 bytes a pixel it takes 32 KiB more than 64 MiB.
    const Case cases[] = {
        {"square_bomb", 30000, 30000, "30000 x 30000 pixels"},
        {"huge_bomb", 100000, 100000, "100000 x 100000 pixels"},
        {"too_wide", 8193, 1, "8193 x 1 pixels"},
        {"too_much_memory", 8192, 2049, "8192 x 2049 pixels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before the library reads it.
        std::ofstream(folder / (std::string(c.name) + ".png"), std::ios::binary)
            << TestSupport::PngClaiming(c.width, c.height);
        SpriteLibrary sprites(folder);
        ErrorLog log;
        EXPECT_EQ(sprites.Get(c.name), nullptr);
        EXPECT_TRUE(log.OneErrorMentioning({c.name, c.says, "over the limit on a picture", "plain rectangle"}));
    }
    // Exactly at the limit: 8192 x 2048 x 4 = 67108864 bytes. An empty text means no problem.
    EXPECT_EQ(PngFile::SizeProblem(8192, 2048), "") << "64 MiB decoded is still taken";
    EXPECT_EQ(PngFile::SizeProblem(1, 8192), "");
}

}  // namespace
}  // namespace Platform
