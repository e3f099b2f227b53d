#pragma once

#include "app/GameRuntime.h"

#include "screens/ClassState.h"

#include "platform/sdl/SdlRenderBackend.h"

#include "support/GameHarness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace TestSupport {

/// A test that runs the whole game in this process: each test gets an empty data folder of its own
/// (`folder`, under gtest's TempDir, named after `tag` and the process) and starts and ends with
/// the class-level state of every layer reset, so a level reached in an earlier test does not
/// carry over.
class FreshGameTest : public ::testing::Test {
protected:
    explicit FreshGameTest(const std::string& tag)
        : folder(std::filesystem::path(::testing::TempDir()) / ("velomire-" + tag + "-" + std::to_string(::getpid()))) {
    }

    void SetUp() override {
        std::filesystem::remove_all(folder);
        Velomire::UI::ResetClassState();
    }
    void TearDown() override {
        Velomire::UI::ResetClassState();
        std::filesystem::remove_all(folder);
    }

    const std::filesystem::path folder;
};

/// An offscreen frame of `width` x `height` pixels that draws with the running game's sprites;
/// nullptr, with the cause in `error`, when it cannot be made.
inline std::unique_ptr<Platform::SdlRenderBackend> MakeOffscreenFor(const Velomire::App::GameRuntime& runtime,
                                                                    int width, int height, std::string& error) {
    Platform::SdlRenderBackend::Settings settings;
    settings.spriteFolder = (runtime.GetAssetsFolder() / "sprites").string();
    return Platform::SdlRenderBackend::CreateOffscreen(width, height, settings, error);
}

}  // namespace TestSupport
