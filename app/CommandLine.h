#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Velomire::App {

/// What the player or a script asked for on the command line.
struct Options {
    bool headless = false;
    /// Frames to run headless; 0 = until the game ends by itself (bots) or forever.
    long long frames = 0;
    std::string dataDir;
    std::string assetsDir;
    std::optional<std::uint64_t> seed;
    std::string autoplay;
    int levels = 0;
    /// With a headless bot: a CSV file of every attempt's opponent multiplier and gap per frame.
    std::string traceFile;
    bool checkAssets = false;
    std::string screenshotFile;
    double screenshotAt = 0.0;
    std::string analyticsUrl;
    /// Closes the window after this many presented frames, e.g. 1 to time start-up; 0 = never.
    long long quitAfterFrames = 0;
    /// A scripted press and release, as a player's finger would make it: where (fractions of the
    /// screen from its top-left corner) and when (game seconds).
    struct Tap {
        float x = 0.0f;
        float y = 0.0f;
        double at = 0.0;
    };
    /// Presses made in the window, in the order given; each once its time has come.
    std::vector<Tap> taps;
};

/// Result of reading the command line: options, or the text to print and the exit code.
struct ParseResult {
    Options options;
    /// Set when the program should stop right away (help, or an error).
    std::optional<int> exitCode;
    /// Text for standard output (help) or standard error (one line for an error).
    std::string message;
};

/// Reads argv. A bad flag or number gives one clear line and a non-zero exit code.
ParseResult ParseCommandLine(int argc, const char* const* argv);

/// For a parse that stops the program: prints its message (help to standard output, an error to
/// standard error) and gives its exit code. Nothing for a parse that lets the game run.
std::optional<int> ReportStop(const ParseResult& parsed);

}  // namespace Velomire::App
