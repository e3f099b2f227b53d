/*
 * Runs the content checker on a scratch copy of the shipped assets and compares its printed lines
 * and exit code with exact expectations. The fixture makes the copy, a test damages it, and Check
 * captures the report through a temporary file. The table test renews the copy for each case so
 * that one kind of damage is judged alone. The last test needs a process without root's rights, so
 * it runs the checker in a forked child and reads the report through a pipe.
 */
#include "app/GameRuntime.h"

#include "screens/ClassState.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Without the variable the path is relative, so the tests then depend on the working directory.
fs::path ShippedAssets() {
    const char* assets = std::getenv("VELOMIRE_ASSETS");
    return assets ? fs::path(assets) : fs::path("assets");
}

// A missing file reads as empty input, on which json::parse throws, so the test fails there and
// not later on.
json ReadJson(const fs::path& file) {
    std::ifstream in(file);
    return json::parse(in);
}

// The temporary stream closes at the end of the statement, so the text is on disk before the
// checker opens the file.
void WriteJson(const fs::path& file, const json& value) { std::ofstream(file) << value.dump(1); }

std::vector<std::string> Lines(std::FILE* out) {
    std::vector<std::string> lines;
    // The file was just written, so its position is at the end; reading without the rewind would
    // find nothing.
    std::rewind(out);
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, out)) {
        std::string line = buffer;
        if (!line.empty() && line.back() == '\n') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

/// A copy of the shipped content, changed by each case and checked as `--check-assets` does.
class CheckAssetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Velomire::UI::ResetClassState();
        folder = fs::path(::testing::TempDir()) / ("velomire-check-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::copy(ShippedAssets(), folder, fs::copy_options::recursive);
    }
    void TearDown() override {
        std::error_code ec;
        // The test that strips the rights from "levels" would otherwise leave a folder that an
        // ordinary user cannot empty. The error code forms keep clean-up from throwing when the
        // folder is already gone.
        fs::permissions(folder / "levels", fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(folder, ec);
        Velomire::UI::ResetClassState();
    }

    /// The checker's lines and exit code for the folder as it stands.
    std::vector<std::string> Check(int& code) {
        std::FILE* out = std::tmpfile();
        code = Velomire::App::GameRuntime::CheckAssets(folder, out);
        std::vector<std::string> lines = Lines(out);
        std::fclose(out);
        return lines;
    }

    fs::path folder;
};

TEST_F(CheckAssetsTest, TheShippedContentHasNoProblem) {
    int code = -1;
    EXPECT_EQ(Check(code), std::vector<std::string>{folder.string() + ": no problems"});
    EXPECT_EQ(code, 0);
}

TEST_F(CheckAssetsTest, EachBrokenPieceOfContentIsOneLineNamingWhatAndWhere) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> change;
        std::string line;
    };
    // Expected lines are complete, numbers included: the 100 MB case resizes to 100 << 20 =
    // 104857600 bytes, the figure its line quotes.
    const std::vector<Case> cases = {
        {"a FIFO where a level belongs",
         [](const fs::path& f) {
             fs::remove(f / "levels" / "level02.json");
             // An ASSERT here leaves just this lambda; the loop goes on to run the checker, but
             // the failure is still recorded.
             ASSERT_EQ(::mkfifo((f / "levels" / "level02.json").c_str(), 0644), 0);
         },
         "levels/level02.json: (file): is a FIFO (expected a regular file)"},
        {"a device where a block belongs",
         [](const fs::path& f) { fs::create_symlink("/dev/zero", f / "blocks" / "zero.json"); },
         "blocks/zero.json: (file): is a character device (expected a regular file)"},
        {"a folder where the camera file belongs",
         [](const fs::path& f) {
             fs::remove(f / "camera.json");
             fs::create_directory(f / "camera.json");
         },
         "camera.json: (file): is a folder (expected a JSON file)"},
        {"a file of 100 MB", [](const fs::path& f) { fs::resize_file(f / "screens.json", 100u << 20); },
         "screens.json: (file): is 104857600 bytes, over the 4194304-byte limit on a content file (expected a "
         "smaller file)"},
        {"one block number in two files",
         [](const fs::path& f) { fs::copy_file(f / "blocks" / "block04.json", f / "blocks" / "block04b.json"); },
         "blocks/block04b.json: block: 4 is also the number of blocks/block04.json (expected each block number in "
         "one RoadBlock file only)"},
        {"a sprite that is no picture",
         [](const fs::path& f) { std::ofstream(f / "sprites" / "haptic_on.png") << "not a picture"; },
         "sprites/haptic_on.png: (file): cannot be read as a picture: Not a PNG file (expected a PNG file)"},
        {"a wheel far too big",
         [](const fs::path& f) {
             json scene = ReadJson(f / "scene.json");
             scene["playerWheel"]["startState"]["colliderRadius"] = 100;
             WriteJson(f / "scene.json", scene);
         },
         "scene.json: playerWheel.startState.colliderRadius: is 100.0 (expected 0.01 to 10.0)"},
        {"a finish that never comes",
         [](const fs::path& f) {
             json scene = ReadJson(f / "scene.json");
             scene["generation"]["finishLength"] = 1e38;
             WriteJson(f / "scene.json", scene);
         },
         "scene.json: generation.finishLength: is 1e+38 m, over the cap on the finish length (expected -1000.0 to "
         "1000.0 m)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework has already run SetUp once, so each case first drops the existing copy and
        // then takes a new one. Otherwise the damage of earlier cases would add lines to the
        // report.
        TearDown();
        SetUp();
        c.change(folder);
        int code = 0;
        // Comparing the whole vector also fails a case whose single fault is reported twice or
        // sets off a second message.
        EXPECT_EQ(Check(code), std::vector<std::string>{c.line});
        EXPECT_EQ(code, 1);
    }
}

TEST_F(CheckAssetsTest, AFolderThatCannotBeListedIsNamedAsItself) {
    fs::permissions(folder / "levels", fs::perms::none);
    // Root lists any folder, so the check runs as an unprivileged user where it can.
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    // Giving up root cannot be undone within a process, so it happens in a child and the test
    // program keeps its rights for clean-up.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipeFds[0]);
        // The group changes first, because after setuid the process no longer has the right to
        // change it. Exit code 3 marks a failed drop, apart from the 0 and 1 the checker gives in
        // the tests above.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
        std::FILE* out = ::fdopen(pipeFds[1], "w");
        const int code = Velomire::App::GameRuntime::CheckAssets(folder, out);
        // _exit does not flush stdio buffers, so the report would be lost without this close.
        std::fclose(out);
        ::_exit(code);
    }
    ::close(pipeFds[1]);
    // The parent has closed its own write end by now; while a copy stayed open, the reading loop
    // below would never see the end of the pipe.
    std::FILE* in = ::fdopen(pipeFds[0], "r");
    std::vector<std::string> lines;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, in)) {
        std::string line = buffer;
        if (!line.empty() && line.back() == '\n') line.pop_back();
        lines.push_back(line);
    }
    std::fclose(in);
    int status = 0;
    // Waiting comes after reading to the end: a child blocked on a full pipe would never exit.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_NE(WEXITSTATUS(status), 3) << "could not drop to an unprivileged user";
    EXPECT_EQ(WEXITSTATUS(status), 1);
    ASSERT_FALSE(lines.empty());
    // Just the first line is compared, so further lines about the unreadable folder do not matter
    // here.
    EXPECT_EQ(lines.front(), "levels: (folder): could not be listed: Permission denied");
}

}  // namespace
