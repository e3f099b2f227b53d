/*
 * Checks how a command line becomes either a set of options or a message with an exit code. Parse
 * builds the argc and argv that ParseCommandLine reads, and each test looks at the ParseResult
 * that comes back. An exitCode without a value means the game goes on to run, 0 means that help or
 * version text was asked for, and 2 means that the input was refused, with the reason in message.
 * The tables of refused input pair arguments with a fragment of that reason, so the words around
 * the fragment are free to change. Some rows also depend on the disk: /tmp must be a folder and
 * /definitely/not/here must not exist.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The program's name goes in front because argv[0] holds it in a real run. The pointers are taken
// only after the insert, which may move the strings, and they stay good until args goes away on
// return. No null pointer follows the last argument, so the parser has to stop by argc.
Velomire::App::ParseResult Parse(std::vector<std::string> args) {
    args.insert(args.begin(), "velomire");
    std::vector<const char*> argv;
    for (const auto& a : args) argv.push_back(a.c_str());
    return Velomire::App::ParseCommandLine(static_cast<int>(argv.size()), argv.data());
}

// Three command lines are needed because --frames and --levels are refused together in a headless
// run.
TEST(CommandLine, ReadsTheOptions) {
    auto r = Parse({"--headless", "--frames", "600", "--data-dir", "/tmp/x", "--seed", "7"});
    // This asks whether there is a code at all, not whether it is zero: an exitCode holding 0
    // would fail here too.
    ASSERT_FALSE(r.exitCode) << r.message;
    EXPECT_TRUE(r.options.headless);
    EXPECT_EQ(r.options.frames, 600);
    EXPECT_EQ(r.options.dataDir, "/tmp/x");
    EXPECT_EQ(r.options.seed, 7u);
    EXPECT_EQ(r.options.quitAfterFrames, 0) << "the window stays open unless asked";
    auto bot = Parse({"--headless", "--autoplay", "smart", "--levels", "15"});
    ASSERT_FALSE(bot.exitCode) << bot.message;
    EXPECT_EQ(bot.options.autoplay, "smart");
    EXPECT_EQ(bot.options.levels, 15);
    EXPECT_TRUE(bot.options.traceFile.empty()) << "no trace unless asked";
    auto traced = Parse({"--headless", "--autoplay", "idle", "--levels", "1", "--trace", "/tmp/velomire-trace.csv"});
    ASSERT_FALSE(traced.exitCode) << traced.message;
    EXPECT_EQ(traced.options.traceFile, "/tmp/velomire-trace.csv");
}

TEST(CommandLine, TapsAreReadInTheOrderGiven) {
    // The later tap is given first, so reading back 1.2 and then 0 shows that the list keeps the
    // command line's order and is not sorted by time. The second tap also sits on the limits: 1 is
    // the largest position taken and 0 the earliest time.
    auto r = Parse({"--tap", "0.1,0.06,1.2", "--tap", "1,0,0"});
    ASSERT_FALSE(r.exitCode) << r.message;
    ASSERT_EQ(r.options.taps.size(), 2u);
    EXPECT_FLOAT_EQ(r.options.taps[0].x, 0.1f);
    EXPECT_FLOAT_EQ(r.options.taps[0].y, 0.06f);
    // The time is compared as a double, so a value that had passed through a float would differ
    // from 1.2 by too much and fail.
    EXPECT_DOUBLE_EQ(r.options.taps[0].at, 1.2);
    EXPECT_FLOAT_EQ(r.options.taps[1].x, 1.0f);
    EXPECT_DOUBLE_EQ(r.options.taps[1].at, 0.0);
}

TEST(CommandLine, QuitAfterFramesIsTakenWhereAWindowIsShown) {
    struct Case {
        std::vector<std::string> args;
        long long frames;
    };
    // No row has --headless, so even the rows with a bot play in a window, where the frame limit
    // applies. The table of bad input holds the headless counterparts.
    const Case cases[] = {
        {{"--quit-after-frames", "1"}, 1},
        {{"--quit-after-frames", "120", "--seed", "3"}, 120},
        {{"--autoplay", "smart", "--levels", "1", "--screenshot", "s.png", "--quit-after-frames", "5"}, 5},
        {{"--autoplay", "smart", "--levels", "1", "--quit-after-frames", "7"}, 7},
    };
    for (const Case& c : cases) {
        auto r = Parse(c.args);
        ASSERT_FALSE(r.exitCode) << r.message;
        EXPECT_EQ(r.options.quitAfterFrames, c.frames) << c.args.back();
    }
}

TEST(CommandLine, BadInputGivesOneClearLineAndANonZeroExit) {
    struct Case {
        std::vector<std::string> args;
        // Text that the message must contain. It is often the option that is missing or in
        // conflict: --autoplay smart alone has to mention --levels.
        std::string mentions;
    };
    // A row with a bad value usually carries what the option needs besides, so that the value is
    // the only thing wrong: --levels 0 comes with --autoplay idle. Where it doesn't, the value
    // still has to be named, as in --frames abc without --headless. The nan row matters because
    // nan compares false with everything, so a test for below 0 or above 3600 would let it
    // through. The rows with control characters expect them back as visible escapes.
    const Case cases[] = {
        {{"--bogus"}, "--bogus"},
        {{"--frames", "abc"}, "whole number"},
        {{"--frames", "-1"}, "at least 0"},
        {{"--seed", "1.5"}, "whole number"},
        {{"--levels", "0", "--autoplay", "idle"}, "at least 1"},
        {{"--autoplay", "fast", "--levels", "2"}, "fast"},
        {{"--autoplay", "smart"}, "--levels"},
        {{"--levels", "3"}, "--autoplay"},
        {{"--assets", "/definitely/not/here"}, "/definitely/not/here"},
        {{"--at", "soon"}, "seconds"},
        {{"--quit-after-frames", "0"}, "at least 1"},
        {{"--quit-after-frames", "two"}, "whole number"},
        {{"--headless", "--quit-after-frames", "1"}, "--frames"},
        {{"--headless", "--autoplay", "idle", "--levels", "1", "--quit-after-frames", "1"}, "--levels"},
        {{"--screenshot", "s.png", "--at", "inf"}, "from 0 to 3600 seconds"},
        {{"--screenshot", "s.png", "--at", "nan"}, "from 0 to 3600 seconds"},
        {{"--screenshot", "s.png", "--at", "1e308"}, "from 0 to 3600 seconds"},
        {{"--screenshot", "s.png", "--at", "-1"}, "from 0 to 3600 seconds"},
        {{"--screenshot", "s.png", "--headless"}, "--headless"},
        {{"--at", "3"}, "--screenshot"},
        {{"--headless", "--frames", "60", "--autoplay", "smart", "--levels", "1"}, "--levels"},
        {{"--data-dir", ""}, "--data-dir"},
        {{"--screenshot", "/definitely/not/here/shot.png", "--at", "1"}, "/definitely/not/here/shot.png"},
        {{"--screenshot", "/tmp", "--at", "1"}, "not a regular file"},
        {{"--tap", "0.5,0.5"}, "X,Y,SECONDS"},
        {{"--tap", "1.5,0.5,2"}, "from 0 to 1"},
        {{"--tap", "0.5,0.5,-1"}, "0 or more seconds"},
        {{"--tap", "0.5;0.5;1"}, "X,Y,SECONDS"},
        {{"--tap", "0.5,0.5,1x"}, "X,Y,SECONDS"},
        {{"--tap", "0.5,0.5,1", "--headless"}, "--tap"},
        {{"--tap", "0.5,0.5,1", "--autoplay", "smart", "--levels", "1"}, "--tap"},
        {{"--trace", "t.csv", "--headless", "--frames", "60"}, "--trace"},
        {{"--trace", "t.csv", "--autoplay", "smart", "--levels", "1"}, "--headless"},
        {{"--headless", "--autoplay", "smart", "--levels", "1", "--trace", "/definitely/not/here/t.csv"},
         "/definitely/not/here/t.csv"},
        {{"-headless"}, "--headless"},
        {{"-frames", "60", "--headless"}, "two dashes"},
        {{"--headless", "-autoplay", "smart", "--levels", "1"}, "-autoplay"},
        {{"--frames", "5"}, "--headless"},
        {{"--frames", "5", "--seed", "2"}, "--quit-after-frames"},
        {{"--headless"}, "--frames N"},
        {{"--headless", "--seed", "4"}, "--autoplay STRATEGY --levels N"},
        {{"--screenshot", ""}, "--screenshot needs a file name"},
        {{"--analytics-url", ""}, "--analytics-url needs a URL"},
        {{"--headless", "--frames", "1", "--analytics-url", "ftp://collect.example/e"}, "ftp://collect.example/e"},
        {{"--headless", "--frames", "1", "--analytics-url", "http://a\r\nInjected: yes"}, "http://a\\r\\nInjected"},
        {{"--check-assets", "--autoplay", "smart", "--levels", "1"}, "--autoplay, --levels"},
        {{"--check-assets", "--frames", "5"}, "--frames"},
        {{"--check-assets", "--data-dir", "/tmp/x"}, "--data-dir"},
        {{"--check-assets", "--analytics-url", "http://127.0.0.1:9/e"}, "--analytics-url"},
        {{"--check-assets", "--screenshot", "s.png", "--at", "1"}, "--screenshot, --at"},
        {{"--check-assets", "--seed", "3"}, "--seed would do nothing"},
        {{"--check-assets", "--quit-after-frames", "2"}, "--quit-after-frames"},
        {{"--frames", "\x1b[2Jten"}, "'\\x1b[2Jten'"},
        {{"--autoplay", "sm\nart", "--levels", "1"}, "sm\\nart"},
    };
    for (const Case& c : cases) {
        auto r = Parse(c.args);
        // This has to stop the test when there is no code, because the next line reads the value
        // and doing so on an empty optional is undefined.
        ASSERT_TRUE(r.exitCode) << testing::PrintToString(c.args);
        EXPECT_EQ(*r.exitCode, 2) << r.message;
        EXPECT_NE(r.message.find(c.mentions), std::string::npos) << r.message;
        // An argument repeated in the message must not bring its own line break: the newline in
        // sm\nart has to come out as a backslash and an n, or this fails.
        EXPECT_EQ(r.message.find('\n'), std::string::npos) << "one line: " << r.message;
    }
}

TEST(CommandLine, OptionsThatWorkTogetherAreTaken) {
    // Some rows sit on an edge: --frames 0 is the lowest count taken, and --at -0 passes because
    // negative zero equals zero. The --seed=5 row covers a value joined to its option by an equals
    // sign.
    const std::vector<std::vector<std::string>> legal = {
        {"--check-assets"},
        {"--check-assets", "--assets", "assets"},
        {"--check-assets", "--headless"},
        {"--headless", "--frames", "0"},
        {"--headless", "--autoplay", "idle", "--levels", "1", "--seed", "2", "--data-dir", "/tmp/x"},
        {"--headless", "--frames", "1", "--analytics-url", "http://127.0.0.1:9/e"},
        {"--autoplay", "smart", "--levels", "1"},
        {"--at", "-0", "--screenshot", "s.png"},
        {"--seed=5", "--quit-after-frames=2"},
        {"-h"},
    };
    for (const std::vector<std::string>& args : legal) {
        auto r = Parse(args);
        // A code of 0 is let through for the sake of -h, which stops the program without an error.
        EXPECT_TRUE(!r.exitCode || *r.exitCode == 0) << testing::PrintToString(args) << ": " << r.message;
    }
    // The loop looks only at exit codes, so the stored URL is compared separately here.
    EXPECT_EQ(Parse({"--headless", "--frames", "1", "--analytics-url", "http://127.0.0.1:9/e"}).options.analyticsUrl,
              "http://127.0.0.1:9/e");
}

// The parser refuses a screenshot path it can't use, and whatever it does to find out must leave
// no trace. Opening the file for writing in the usual way would empty kept.png, and would leave a
// new fresh.png behind.
TEST(CommandLine, CheckingTheScreenshotPathLeavesNoFileAndChangesNone) {
    const std::filesystem::path folder = std::filesystem::path(testing::TempDir()) / "velomire-shot-path";
    // Clears what an earlier run may have left if it stopped before its own clean-up; an old
    // fresh.png would fail the test.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::filesystem::path fresh = folder / "fresh.png";
    const std::filesystem::path kept = folder / "kept.png";
    { std::ofstream(kept) << "earlier shot"; }
    for (const std::filesystem::path& file : {fresh, kept}) {
        auto r = Parse({"--screenshot", file.string(), "--at", "2.5"});
        ASSERT_FALSE(r.exitCode) << r.message;
        EXPECT_DOUBLE_EQ(r.options.screenshotAt, 2.5);
    }
    EXPECT_FALSE(std::filesystem::exists(fresh));
    std::ifstream in(kept);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "earlier shot");
    std::filesystem::remove_all(folder);
}

TEST(CommandLine, HelpListsTheOptionsAndExitsZero) {
    auto r = Parse({"--help"});
    ASSERT_TRUE(r.exitCode);
    EXPECT_EQ(*r.exitCode, 0);
    // An option is looked for in the help only if it is listed here, so a new one needs its name
    // added.
    for (const char* option : {"--headless", "--frames", "--data-dir", "--assets", "--seed", "--autoplay", "--levels",
                               "--check-assets", "--screenshot", "--quit-after-frames", "--tap", "--trace"}) {
        EXPECT_NE(r.message.find(option), std::string::npos) << option;
    }
}

// --window takes a size from 240x320 to 7680x4320 and refuses anything else in one line with exit
// 2; --fullscreen and --window have no place in a headless run; --version stops with exit 0.
TEST(CommandLine, WindowOptionsAndVersion) {
    auto sized = Parse({"--window", "800x1200", "--fullscreen"});
    ASSERT_FALSE(sized.exitCode) << sized.message;
    EXPECT_EQ(sized.options.windowWidth, 800);
    EXPECT_EQ(sized.options.windowHeight, 1200);
    EXPECT_TRUE(sized.options.fullscreen);
    // Both limits are themselves allowed, and each side is checked apart from the other: the
    // greatest width goes with the least height. A capital X separates the sides as well.
    for (const char* edge : {"240x320", "7680x4320", "7680X320"}) {
        auto r = Parse({"--window", edge});
        EXPECT_FALSE(r.exitCode) << edge << ": " << r.message;
    }
    // The first four are one pixel outside a limit, and the rest are malformed or, like
    // 99999999999, too large for a 32-bit int.
    for (const char* bad : {"239x320", "240x319", "7681x4320", "7680x4321", "800", "x600", "800x", "-800x600",
                            "800x600x2", "1e3x600", "99999999999x600", ""}) {
        auto r = Parse({"--window", bad});
        // Comparing the optional itself with 2 makes a missing code an ordinary failure, so the
        // loop can go on to the next size.
        EXPECT_EQ(r.exitCode, 2) << bad;
        EXPECT_EQ(r.message.find('\n'), std::string::npos) << r.message;
        EXPECT_NE(r.message.find("--window"), std::string::npos) << r.message;
    }
    // The vector type is spelled out because the loop can't deduce a type from nested braces.
    for (const auto& args : {std::vector<std::string>{"--headless", "--window", "800x600"},
                             std::vector<std::string>{"--headless", "--fullscreen"}}) {
        auto r = Parse(args);
        EXPECT_EQ(r.exitCode, 2) << r.message;
        EXPECT_NE(r.message.find("--headless"), std::string::npos) << r.message;
    }
    auto version = Parse({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    // The macro must expand to a string literal, since it is joined to the text before it at
    // compile time.
    EXPECT_EQ(version.message, "velomire " VELOMIRE_TEST_VERSION);
}

}  // namespace
