/*
 * Checks the content checker against a temporary copy of the shipped assets: a test breaks
 * something in the copy, runs GameRuntime::CheckAssets on it and compares the exit code and the
 * report lines, mostly word for word. The fixture makes a fresh copy and resets the class state
 * before a test, and loops over cases call TearDown and SetUp themselves so that one change never
 * adds to another. Later tests feed the same folder to GameRuntime::Start and expect its error
 * text to hold the lines the checker printed, so a change of wording has to reach both.
 */
#include "app/GameRuntime.h"

#include "screens/ClassState.h"

#include "platform/engine/Resources.h"
#include "platform/storage/MemorySettingsStore.h"

#include "support/PictureBomb.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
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

// Without VELOMIRE_ASSETS the path is relative, so the tests then have to run from the directory
// that holds assets.
fs::path ShippedAssets() {
    const char* assets = std::getenv("VELOMIRE_ASSETS");
    return assets ? fs::path(assets) : fs::path("assets");
}

// Parsing throws on a missing or malformed file, so a case built on one fails here rather than
// checking the wrong content.
json ReadJson(const fs::path& file) {
    std::ifstream in(file);
    return json::parse(in);
}

// The stream is a temporary, closed at the end of the statement, so the whole file is on disk
// before the checker opens it.
void WriteJson(const fs::path& file, const json& value) { std::ofstream(file) << value.dump(1); }

// The checker has just written through this same stream, so it must be rewound before it can be
// read. Closing it stays with the caller. A line of more than 4095 characters would come back as
// several entries.
std::vector<std::string> Lines(std::FILE* out) {
    std::vector<std::string> lines;
    std::rewind(out);
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, out)) {
        std::string line = buffer;
        if (!line.empty() && line.back() == '\n') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

fs::path SystemFont(const char* name) { return fs::path("/usr/share/fonts/truetype/dejavu") / name; }

// The content kinds the checker names, as it lists them.
std::string KnownKinds() {
    // Gets the list by provoking the complaint about an unknown kind and cutting the names out of
    // it, so the expected text follows the checker when a kind is added. It works in a folder of
    // its own because it is called while a fixture's copy is in use.
    std::FILE* out = std::tmpfile();
    const fs::path folder = fs::path(::testing::TempDir()) / ("velomire-kinds-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::copy(ShippedAssets(), folder, fs::copy_options::recursive);
    WriteJson(folder / "levels" / "level16.json", json{{"type", "none"}});
    Velomire::App::GameRuntime::CheckAssets(folder, out);
    fs::remove_all(folder);
    const std::vector<std::string> lines = Lines(out);
    std::fclose(out);
    const std::string& line = lines.at(0);
    // The marker is 8 characters long, so this is where the first name starts. The length below
    // leaves out the closing bracket: "(expected one of: A, B)" gives "A, B".
    const std::size_t from = line.find("one of: ") + 8;
    return line.substr(from, line.size() - 1 - from);
}

/// A copy of the shipped content, changed by each case and checked as `--check-assets` does.
class CheckAssetsTest : public ::testing::Test {
protected:
    // The process id in the name keeps test processes running side by side out of each other's
    // copy, and the removal clears anything left under the same name, which the copy would
    // otherwise run into.
    void SetUp() override {
        Velomire::UI::ResetClassState();
        folder = fs::path(::testing::TempDir()) / ("velomire-check-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::copy(ShippedAssets(), folder, fs::copy_options::recursive);
    }
    void TearDown() override {
        // One test takes all permissions off levels, and the folder could not be emptied without
        // them. Other cases delete levels altogether, so the error goes into ec instead of being
        // thrown.
        std::error_code ec;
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

// The baseline for the cases below: they expect exactly one line, so a problem in the shipped
// content itself would show up in them as an extra line.
TEST_F(CheckAssetsTest, TheShippedContentHasNoProblem) {
    int code = -1;
    EXPECT_EQ(Check(code), std::vector<std::string>{folder.string() + ": no problems"});
    EXPECT_EQ(code, 0);
}

TEST_F(CheckAssetsTest, EachBrokenPieceOfContentIsOneLineNamingWhatAndWhere) {
    struct Case {
        const char* name;
        // Returns nothing because gtest's ASSERT macros need a void function. A failed ASSERT
        // leaves only this function; the loop still goes on to check the folder.
        std::function<void(const fs::path&)> change;
        std::string line;
    };
    const std::vector<Case> cases = {
        {"a FIFO where a level belongs",
         [](const fs::path& f) {
             // The name must be free before mkfifo can take it. Opening a FIFO to read waits for a
             // writer, and there is none here, so the checker has to look at the kind of file
             // before opening it or the test hangs.
             fs::remove(f / "levels" / "level02.json");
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
        {"a tiny picture whose header claims 30000 x 30000 pixels",
         [](const fs::path& f) {
             // The expected line quotes the claimed size rather than "Not a PNG file", so the
             // header has to be accepted as PNG and then turned down for its dimensions.
             std::ofstream(f / "sprites" / "haptic_on.png", std::ios::binary) << TestSupport::PngClaiming(30000, 30000);
         },
         "sprites/haptic_on.png: (file): cannot be read as a picture: it is 30000 x 30000 pixels, over the limit on a "
         "picture (8192 pixels a side and 64 MiB decoded) (expected a PNG file)"},
        {"a picture whose header claims 100000 x 100000 pixels",
         [](const fs::path& f) {
             // 100000 x 100000 is 10,000,000,000 pixels, which no longer fits in 32 bits, while
             // the 900,000,000 of the case above does. The answer must be the same kind of line
             // for both.
             std::ofstream(f / "sprites" / "finger.png", std::ios::binary) << TestSupport::PngClaiming(100000, 100000);
         },
         "sprites/finger.png: (file): cannot be read as a picture: it is 100000 x 100000 pixels, over the limit on a "
         "picture (8192 pixels a side and 64 MiB decoded) (expected a PNG file)"},
        {"no sprites folder", [](const fs::path& f) { fs::remove_all(f / "sprites"); },
         "sprites: (folder): is missing (expected the folder of the game's pictures, sprites/*.png)"},
        {"a file where the blocks folder belongs",
         [](const fs::path& f) {
             fs::remove_all(f / "blocks");
             std::ofstream(f / "blocks") << "{}";
         },
         "blocks: (folder): is a file, not a folder (expected the folder of road-block files, blocks/*.json)"},
        {"an empty font",
         [](const fs::path& f) {
             // Does nothing if the folder is already there, so the font cases work whether or not
             // the content ships a fonts folder.
             fs::create_directories(f / "fonts");
             std::ofstream(f / "fonts" / "DejaVuSans.ttf");
         },
         "fonts/DejaVuSans.ttf: (file): cannot be used as a font: Couldn't load font file (expected a TrueType font "
         "file)"},
        {"a font cut short",
         [](const fs::path& f) {
             fs::create_directories(f / "fonts");
             // Takes the first 100000 bytes of an installed font, so the file begins like a real
             // one and only its later part is missing.
             std::ifstream in(SystemFont("DejaVuSans-Bold.ttf"), std::ios::binary);
             std::string head(100000, '\0');
             in.read(head.data(), static_cast<std::streamsize>(head.size()));
             std::ofstream(f / "fonts" / "DejaVuSans-Bold.ttf", std::ios::binary) << head;
         },
         "fonts/DejaVuSans-Bold.ttf: (file): cannot be used as a font: Couldn't load font file (expected a TrueType "
         "font file)"},
        {"a FIFO where a font belongs",
         [](const fs::path& f) {
             fs::create_directories(f / "fonts");
             // Nothing is removed first, so this relies on the copy having no font of this name;
             // mkfifo fails on an existing path.
             ASSERT_EQ(::mkfifo((f / "fonts" / "DejaVuSans.ttf").c_str(), 0644), 0);
         },
         "fonts/DejaVuSans.ttf: (file): is a FIFO (expected a TrueType font file)"},
        {"a key of control characters",
         [](const fs::path& f) {
             json level = ReadJson(f / "levels" / "level01.json");
             // Printed raw, this key would clear the terminal and start a second line reading like
             // a good result. The expected text has each control character spelled out, which
             // keeps the problem on one line.
             level["\x1b[2J\x1b]0;owned\x07\r\nlevels/level01.json: ok"] = 1;
             WriteJson(f / "levels" / "level01.json", level);
         },
         "levels/level01.json: \\x1b[2J\\x1b]0;owned\\x07\\r\\nlevels/level01.json: ok: is not a field of a Level "
         "(expected one of: type, blocks, levelTemplate, endPosition)"},
        {"a key of 3 MiB",
         [](const fs::path& f) {
             json level = ReadJson(f / "levels" / "level01.json");
             // 3 << 20 is 3145728 characters, under the 4194304-byte limit on a file, so the key
             // itself is reached and judged. The report shows its first 200 characters and the
             // full length.
             level[std::string(3u << 20, 'k')] = 1;
             WriteJson(f / "levels" / "level01.json", level);
         },
         "levels/level01.json: " + std::string(200, 'k') +
             "... (3145728 characters): is not a field of a Level (expected one of: type, blocks, levelTemplate, "
             "endPosition)"},
        {"a content kind of control characters",
         [](const fs::path& f) {
             WriteJson(f / "levels" / "level16.json", json{{"type", "Level\u009b\n"}});
         },
         "levels/level16.json: type: \"Level\\u009b\\n\" is not a known content kind (expected one of: " +
             KnownKinds() + ")"},
        {"a file name of control characters",
         [](const fs::path& f) { std::ofstream(f / "levels" / "lev\x1b[2J\nel.json") << "["; },
         "levels/lev\\x1b[2J\\nel.json: (file): is not valid JSON at byte 2 (expected a JSON object)"},
        {"a wheel far too big",
         [](const fs::path& f) {
             json scene = ReadJson(f / "scene.json");
             // Written as an integer but reported as 100.0, since the line shows the value as a
             // decimal number.
             scene["playerWheel"]["startState"]["colliderRadius"] = 100;
             WriteJson(f / "scene.json", scene);
         },
         "scene.json: playerWheel.startState.colliderRadius: is 100.0 (expected 0.01 to 10.0)"},
        {"a finish that never comes",
         [](const fs::path& f) {
             json scene = ReadJson(f / "scene.json");
             // Still a finite number even as a float, so it is the cap on the length that has to
             // refuse it.
             scene["generation"]["finishLength"] = 1e38;
             WriteJson(f / "scene.json", scene);
         },
         "scene.json: generation.finishLength: is 1e+38 m, over the cap on the finish length (expected -1000.0 to "
         "1000.0 m)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // gtest has already run SetUp once, so the first round throws that copy away; the copy of
        // the last round is left to gtest's own TearDown.
        TearDown();
        SetUp();
        c.change(folder);
        int code = 0;
        EXPECT_EQ(Check(code), std::vector<std::string>{c.line});
        EXPECT_EQ(code, 1);
    }
}

TEST_F(CheckAssetsTest, AFolderThatCannotBeListedIsNamedAsItself) {
    fs::permissions(folder / "levels", fs::perms::none);
    // Root lists any folder, so the check runs as an unprivileged user where it can.
    int pipeFds[2];
    // The check runs in a child process, because dropping root cannot be undone for the tests that
    // follow. Its lines come back through the pipe and its result as the exit status.
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipeFds[0]);
        // The group goes first, since after setuid the process no longer has the right to change
        // it. Exit code 3 stands apart from the 0 and 1 that the checker gives in these tests.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
        std::FILE* out = ::fdopen(pipeFds[1], "w");
        const int code = Velomire::App::GameRuntime::CheckAssets(folder, out);
        // Closing flushes the lines into the pipe, which _exit would not do. The child leaves by
        // _exit so that it does not carry on with the parent's tests and cleanup.
        std::fclose(out);
        ::_exit(code);
    }
    ::close(pipeFds[1]);
    // Reading ends only when no write end is left open, which is why the parent has just closed
    // its own.
    std::FILE* in = ::fdopen(pipeFds[0], "r");
    std::vector<std::string> lines;
    char buffer[4096];
    // The pipe is drained before waiting for the child: a pipe holds a limited amount, and a child
    // blocked on a full one would never exit.
    while (std::fgets(buffer, sizeof buffer, in)) {
        std::string line = buffer;
        if (!line.empty() && line.back() == '\n') line.pop_back();
        lines.push_back(line);
    }
    std::fclose(in);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_NE(WEXITSTATUS(status), 3) << "could not drop to an unprivileged user";
    EXPECT_EQ(WEXITSTATUS(status), 1);
    // Only the first line is compared, so further problems that follow from the unreadable folder
    // do not fail the test.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "levels: (folder): could not be listed: Permission denied");
}

}  // namespace

namespace {

// What GameRuntime::Start says about the content in `assets`, one problem a line.
std::vector<std::string> GameStartLines(const fs::path& assets) {
    // An empty result means that the game started. The class state is reset here and again after a
    // refused start, so that neither the checker's run nor this one colours the next.
    Velomire::UI::ResetClassState();
    Platform::MemorySettingsStore store;
    Velomire::App::Options options;
    options.headless = true;
    options.assetsDir = assets.string();
    std::string error;
    {
        // The inner block destroys the runtime before the class state is reset. The store is
        // declared outside it and so outlives the pointer the runtime is given.
        Velomire::App::GameRuntime runtime(options);
        runtime.UseSettingsStore(&store);
        if (runtime.Start(error)) return {};
    }
    Velomire::UI::ResetClassState();
    std::vector<std::string> lines;
    // "a\nb" gives "a", then "b" with from at 2, and stops once from is 4. The <= makes an empty
    // error one empty line, distinct from a successful start, and a trailing line break would add
    // an empty line too.
    for (std::size_t from = 0; from <= error.size();) {
        const std::size_t end = std::min(error.find('\n', from), error.size());
        lines.push_back(error.substr(from, end - from));
        from = end + 1;
    }
    return lines;
}

}  // namespace

// These folders exist but hold no content. Exactly one line is expected, where walking them would
// turn up a great many files, and the fixture's own copy is not used.
TEST_F(CheckAssetsTest, AFolderThatIsNotContentIsOneLineAndIsNotWalkedByTheCheckerOrTheGame) {
    for (const char* notContent : {"/", "/usr", "/proc"}) {
        SCOPED_TRACE(notContent);
        const std::string line = std::string(notContent) +
                                 ": (folder): is not a content folder (expected scene.json, blocks/, levels/, schemes/ "
                                 "and sprites/ in it)";
        std::FILE* out = std::tmpfile();
        EXPECT_EQ(Velomire::App::GameRuntime::CheckAssets(notContent, out), 1);
        EXPECT_EQ(Lines(out), std::vector<std::string>{line});
        std::fclose(out);
        EXPECT_EQ(GameStartLines(notContent), std::vector<std::string>{line});
    }
}

// The checker's own output serves as the expected text, so the two can only change together.
TEST_F(CheckAssetsTest, TheGameRefusesAMissingOrMisplacedFolderWithTheCheckersLine) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> change;
    };
    const std::vector<Case> cases = {
        {"no sprites folder", [](const fs::path& f) { fs::remove_all(f / "sprites"); }},
        {"a file where the blocks folder belongs",
         [](const fs::path& f) {
             fs::remove_all(f / "blocks");
             std::ofstream(f / "blocks") << "{}";
         }},
        {"no levels and no scene values",
         [](const fs::path& f) {
             fs::remove_all(f / "levels");
             fs::remove(f / "scene.json");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        c.change(folder);
        int code = 0;
        const std::vector<std::string> checked = Check(code);
        EXPECT_EQ(code, 1);
        // Needed because a game that starts gives an empty list, which would equal an empty report
        // in the comparison below.
        EXPECT_FALSE(checked.empty());
        EXPECT_EQ(GameStartLines(folder), checked);
    }
}

TEST_F(CheckAssetsTest, AFloodOfProblemsStopsAfterACapWithHowManyMore) {
    // Numbers from 100 to 134 all have three digits, so sorting by name keeps them in numeric
    // order and broken100 comes first.
    for (int i = 0; i < 35; ++i)
        std::ofstream(folder / "levels" / ("broken" + std::to_string(100 + i) + ".json")) << "[";
    int code = 0;
    const std::vector<std::string> lines = Check(code);
    EXPECT_EQ(code, 1);
    // The extra line is the closing count. With 35 broken files, "15 more" holds only while
    // kReportedLines is 20, so changing the cap means changing that text as well.
    ASSERT_EQ(lines.size(), Platform::ContentProblems::kReportedLines + 1);
    EXPECT_EQ(lines.front(), "levels/broken100.json: (file): is not valid JSON at byte 2 (expected a JSON object)");
    EXPECT_EQ(lines.back(), "and 15 more problems");
    EXPECT_EQ(GameStartLines(folder), lines);
}
