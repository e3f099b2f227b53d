/*
 * Checks how the game starts, runs frames and fails, both in-process and as the real program. The
 * in-process tests fill in options, construct a runtime, call Start and then look at either the
 * scene or the error text. The others run the binary named by VELOMIRE_BINARY through the shell
 * and judge it by exit code, stderr and the files it leaves. Each test works in a data folder of
 * its own, with the class state reset before and after it.
 */
#include "app/GameRuntime.h"

#include "screens/ClassState.h"

#include "framework/core/TweenManager.h"
#include "framework/events/Events.h"
#include "framework/pool/PoolsManager.h"

#include "support/GameHarness.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class GameRuntimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name together keep tests running side by side in separate
        // processes out of each other's folder.
        folder = fs::path(::testing::TempDir()) / ("velomire-runtime-" + std::to_string(::getpid()) + "-" +
                                                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Removing a folder that isn't there is no error. It is not created again here, so a test
        // that writes into it first has to create it.
        fs::remove_all(folder);
        Reset();
    }
    void TearDown() override {
        // The runtime is a local of the test body, so it is already destroyed when this reset
        // runs.
        Reset();
        fs::remove_all(folder);
    }
    static void Reset() { Velomire::UI::ResetClassState(); }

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
    // Subscribed before Start, because the notification is raised during it; a later subscription
    // would leave the count at 0.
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
    // A regular file stands where a parent folder is needed, so creating the folder fails whatever
    // the user's permissions, even for root.
    options.dataDir = (folder / "file" / "inside").string();
    Velomire::App::GameRuntime runtime(options);
    std::string error;
    EXPECT_FALSE(runtime.Start(error));
    EXPECT_NE(error.find((folder / "file").string()), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
}

TEST_F(GameRuntimeTest, ADataFolderNamedWithControlCharactersIsShownEscapedOnOneLine) {
    fs::create_directories(folder);
    // Printed raw, the line break would start a second line with the program's own "velomire:"
    // prefix.
    const std::string name = "f\x1b[2J\r\nvelomire: forged";
    std::ofstream(folder / name) << "a file, not a folder";
    Velomire::App::Options options;
    options.headless = true;
    options.dataDir = (folder / name / "inside").string();
    Velomire::App::GameRuntime runtime(options);
    std::string error;
    EXPECT_FALSE(runtime.Start(error));
    // The doubled backslashes look for the escapes as visible text: a backslash, then x1b, r or n.
    EXPECT_NE(error.find("f\\x1b[2J\\r\\nvelomire: forged"), std::string::npos) << error;
    EXPECT_EQ(error.find_first_of("\x1b\r\n"), std::string::npos) << error;
}

TEST_F(GameRuntimeTest, TheProgramRunsHeadlessFramesAndExitsCleanly) {
    const char* binary = std::getenv("VELOMIRE_BINARY");
    if (!binary) GTEST_SKIP() << "VELOMIRE_BINARY is set by ctest";
    std::string command = std::string(binary) + " --headless --frames 120 --data-dir '" + folder.string() + "'";
    // The result is a wait status, 0 only when the command exited normally with code 0; a crash is
    // non-zero too.
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    EXPECT_TRUE(fs::exists(folder / "velomire.db"));
}

// The window path, run as a player would start it, with the display taken away or a driver named.
TEST_F(GameRuntimeTest, AWindowWithNoDisplayIsOneLineAndExit1UnlessADriverIsNamedOrAPictureAsked) {
    const char* binary = std::getenv("VELOMIRE_BINARY");
    if (!binary) GTEST_SKIP() << "VELOMIRE_BINARY is set by ctest";
    fs::create_directories(folder);
    struct Case {
        const char* name;
        std::string environment;
        std::string arguments;
        int exitCode;
        bool saysNoDisplay;
    };
    // env removes the variables before it applies assignments, so the SDL_VIDEODRIVER=dummy
    // appended in the second case still takes effect.
    const std::string noDisplay = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER";
    // The offscreen driver loads EGL, whose libraries leak as far as the leak checker can tell.
    const std::vector<Case> cases = {
        {"nobody asked for an invisible window", noDisplay, "", 1, true},
        {"a driver named in the environment", noDisplay + " SDL_VIDEODRIVER=dummy", "--quit-after-frames 3", 0, false},
        {"a screenshot", noDisplay + " ASAN_OPTIONS=detect_leaks=0",
         "--screenshot '" + (folder / "shot.png").string() + "' --at 0.2", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path err = folder / "stderr.txt";
        // timeout only bounds a run that would otherwise never end (the fault this guards against).
        const std::string command = c.environment + " timeout 60 " + binary + " --data-dir '" + folder.string() + "' " +
                                    c.arguments + " 2>'" + err.string() + "'";
        // If the time runs out, timeout exits with 124, which matches no case, so a hang shows up
        // as a wrong exit code.
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status)) << command;
        EXPECT_EQ(WEXITSTATUS(status), c.exitCode) << command;
        std::ifstream in(err);
        std::vector<std::string> ours;
        for (std::string line; std::getline(in, line);) {
            // Only lines that begin with the program's prefix count; whatever libraries write to
            // stderr is passed over.
            if (line.rfind("velomire:", 0) == 0) ours.push_back(line);
        }
        if (c.saysNoDisplay) {
            // Stops the test here on a mismatch, since the checks below index the first line.
            ASSERT_EQ(ours.size(), 1u);
            EXPECT_NE(ours[0].find("no display found"), std::string::npos) << ours[0];
            EXPECT_NE(ours[0].find("--headless"), std::string::npos) << ours[0];
            EXPECT_NE(ours[0].find("scripts/xvfb-run-game"), std::string::npos) << ours[0];
        } else {
            for (const std::string& line : ours) EXPECT_EQ(line.find("no display"), std::string::npos) << line;
        }
    }
    // Only the screenshot case writes this file, and SetUp emptied the folder, so it can't be left
    // over from an earlier run.
    EXPECT_TRUE(fs::is_regular_file(folder / "shot.png"));
}

}  // namespace
