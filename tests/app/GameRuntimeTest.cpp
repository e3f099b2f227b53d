#include "app/GameRuntime.h"

#include "framework/core/ApplicationManagerLoader.h"
#include "framework/core/ScriptableManager.h"
#include "framework/core/TweenManager.h"
#include "framework/events/Events.h"
#include "framework/pool/PoolsManager.h"

#include "platform/engine/Application.h"

#include "support/GameHarness.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

class GameRuntimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::path(::testing::TempDir()) / ("velomire-runtime-" + std::to_string(::getpid()) + "-" +
                                                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        Reset();
    }
    void TearDown() override {
        Reset();
        fs::remove_all(folder);
    }
    static void Reset() { TestSupport::GameHarness::ResetClassState(); }

    fs::path folder;
};

int g_sceneLoaded = 0;
void CountSceneLoaded() { ++g_sceneLoaded; }

TEST_F(GameRuntimeTest, BootRunsTheStartUpHookThenAnnouncesTheSceneAndOpensTheDatabase) {
    Velomire::App::Options options;
    options.headless = true;
    options.dataDir = folder.string();
    Velomire::App::GameRuntime runtime(options);
    g_sceneLoaded = 0;
    Quarnix::Events::SceneLoaded += Quarnix::Callback<>::Bind<&CountSceneLoaded>();

    std::string error;
    ASSERT_TRUE(runtime.Start(error)) << error;
    EXPECT_EQ(g_sceneLoaded, 1) << "the application component exists before the scene-loaded notification";
    EXPECT_TRUE(Quarnix::Pool::PoolsManager::IsInitialized());
    EXPECT_TRUE(Quarnix::Core::TweenManager::IsInitialized());
    Platform::SceneObject* app = runtime.GetScene().Find("ApplicationManager");
    ASSERT_NE(app, nullptr);
    EXPECT_TRUE(app->IsPersistent());
    EXPECT_TRUE(fs::exists(folder / "velomire.db"));
    for (int i = 0; i < 10; ++i) runtime.Frame();
    EXPECT_EQ(runtime.GetScene().GetTime().frameCount, 10);
}

TEST_F(GameRuntimeTest, AnUnusableDataFolderIsOneClearError) {
    fs::create_directories(folder);
    std::FILE* f = std::fopen((folder / "file").c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    Velomire::App::Options options;
    options.headless = true;
    options.dataDir = (folder / "file" / "inside").string();
    Velomire::App::GameRuntime runtime(options);
    std::string error;
    EXPECT_FALSE(runtime.Start(error));
    EXPECT_NE(error.find((folder / "file").string()), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
}

TEST_F(GameRuntimeTest, TheProgramRunsHeadlessFramesAndExitsCleanly) {
    const char* binary = std::getenv("VELOMIRE_BINARY");
    if (!binary) GTEST_SKIP() << "VELOMIRE_BINARY is set by ctest";
    std::string command = std::string(binary) + " --headless --frames 120 --data-dir '" + folder.string() + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    EXPECT_TRUE(fs::exists(folder / "velomire.db"));
}

}  // namespace
