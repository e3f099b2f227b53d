/*
 * Draws small scenes on an offscreen SDL backend and checks the PNG that SaveScreenshot writes,
 * first as raw header bytes and then decoded through PngFile::Read. The decoded pixels must equal
 * a capture of the same frame, so a frame has to be drawn before either call. Failing saves, reads
 * and backend creations must return false or null and leave a message naming the file or size. The
 * tests in the fixture share one temporary path, which is deleted after each test.
 */
#include "platform/engine/Scene.h"
#include "platform/render/NullRenderBackend.h"
#include "platform/render/PngFile.h"
#include "platform/render/RenderSettings.h"
#include "platform/sdl/SdlRenderBackend.h"

#include "SdlTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace Platform {
namespace {

// Reads four bytes with the most significant first, the order PNG uses for its integers, so 00 00
// 00 5A gives 90. The index may be at most 20, because four bytes are read from an array of 24.
std::uint32_t BigEndian(const std::array<unsigned char, 24>& b, int at) {
    return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) | (std::uint32_t{b[at + 2]} << 8) |
           b[at + 3];
}

class SdlScreenshotTest : public ::testing::Test {
protected:
    // Removing a file that does not exist is no error, so this also suits a test whose saves all
    // fail.
    void TearDown() override { std::filesystem::remove(path); }

    // The running test's name is part of the file name, so two tests of this fixture never share a
    // file.
    std::string path =
        (std::filesystem::temp_directory_path() /
         ("velomire-shot-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".png"))
            .string();
};

TEST_F(SdlScreenshotTest, WritesAPngOfTheFrameAtTheSurfaceSize) {
    auto backend = SdlTesting::MakeOffscreen(90, 160);
    ASSERT_NE(backend, nullptr);
    Scene scene;
    scene.AddSystem<RenderSettings>().SetBackgroundColor({0.1f, 0.3f, 0.5f});
    Camera& camera = SdlTesting::AddCamera(scene, {0.0f, 0.0f, -10.0f}, 90.0f / 160.0f);
    // The near face is 9 units from the camera. With a 60 degree view the picture is about 10.4
    // units high there, so 2 units cover about 31 of the 160 pixels: the centre is block and the
    // corner stays background.
    SdlTesting::AddBox(scene, "Block", {0.0f, 0.0f, 0.0f}, {2.0f, 2.0f, 2.0f}, {0.9f, 0.2f, 0.1f});
    backend->DrawFrame(scene, &camera);
    std::string error;
    ASSERT_TRUE(backend->SaveScreenshot(path, error)) << error;

    // Holds the 8 signature bytes, the 4-byte length and type of the first chunk, then width at 16
    // and height at 20.
    std::array<unsigned char, 24> head{};
    std::ifstream file(path, std::ios::binary);
    file.read(reinterpret_cast<char*>(head.data()), head.size());
    ASSERT_TRUE(file) << "the file is shorter than a PNG header";
    const std::array<unsigned char, 8> signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    EXPECT_TRUE(std::equal(signature.begin(), signature.end(), head.begin()));
    EXPECT_EQ(std::string(head.begin() + 12, head.begin() + 16), "IHDR");
    EXPECT_EQ(BigEndian(head, 16), 90u);
    EXPECT_EQ(BigEndian(head, 20), 160u);

    PixelImage saved;
    ASSERT_TRUE(PngFile::Read(path, saved, error)) << error;
    // Nothing is drawn between the save and this capture, so both must hold the same bytes.
    const PixelImage frame = SdlTesting::Capture(*backend);
    ASSERT_EQ(saved.GetWidth(), 90);
    ASSERT_EQ(saved.GetHeight(), 160);
    EXPECT_EQ(saved.GetBytes(), frame.GetBytes());
    EXPECT_TRUE(SdlTesting::Near(saved.GetPixel(2, 2), {0.1f, 0.3f, 0.5f}));
    EXPECT_GT(saved.GetPixel(45, 80).r, 0.6f) << "the block is in the middle";
}

TEST_F(SdlScreenshotTest, FailuresNameTheFile) {
    auto backend = SdlTesting::MakeOffscreen(16, 16);
    ASSERT_NE(backend, nullptr);
    Scene scene;
    backend->DrawFrame(scene, nullptr);
    std::string error;
    EXPECT_FALSE(backend->SaveScreenshot("/no/such/folder/shot.png", error));
    EXPECT_NE(error.find("/no/such/folder/shot.png"), std::string::npos) << error;

    NullRenderBackend headless;
    error.clear();
    // This path could be written, so the refusal comes from the backend itself and not from the
    // file system.
    EXPECT_FALSE(headless.SaveScreenshot(path, error));
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_FALSE(std::filesystem::exists(path));

    PixelImage image;
    // The error text still holds the headless message, which names a different file, so a match
    // here proves that Read wrote its own.
    EXPECT_FALSE(PngFile::Read("/no/such/folder/shot.png", image, error));
    EXPECT_NE(error.find("/no/such/folder/shot.png"), std::string::npos) << error;
}

TEST(SdlOffscreenBackend, RefusesImpossibleSizes) {
    std::string error;
    // The height is usable, so the zero width alone must cause the refusal.
    EXPECT_EQ(SdlRenderBackend::CreateOffscreen(0, 960, {}, error), nullptr);
    EXPECT_NE(error.find("0 x 960"), std::string::npos) << error;
}

}  // namespace
}  // namespace Platform
