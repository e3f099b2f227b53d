#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Velomire::App {

/// What the player or a script asked for on the command line.
struct Options {
    bool headless = false;
    /// Frames to run headless without a bot (--headless needs these or a bot); 0 boots and stops.
    long long frames = 0;
    std::string dataDir;
    std::string assetsDir;
    std::optional<std::uint64_t> seed;
    std::string autoplay;
    /// With --autoplay: the bot buys the cheapest look it lacks whenever its coins cover it.
    bool shop = false;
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
    /// --window WxH: the window's size in screen points; 0 when not given.
    int windowWidth = 0;
    int windowHeight = 0;
    /// --fullscreen: the window fills the screen.
    bool fullscreen = false;
};

/// The window sizes --window takes (and a kept size must be within), in screen points.
constexpr int kSmallestWindowWidth = 240;
constexpr int kSmallestWindowHeight = 320;
constexpr int kLargestWindowWidth = 7680;
constexpr int kLargestWindowHeight = 4320;
bool IsWindowSizeAllowed(int width, int height);

/// Result of reading the command line: options, or the text to print and the exit code.
struct ParseResult {
    Options options;
    /// Set when the program should stop right away (help, or an error).
    std::optional<int> exitCode;
    /// Text for standard output (help) or standard error (one line for an error).
    std::string message;
};

/// Reads argv. A bad flag or value, options that cannot work together and a long option written
/// with one dash give one line, safe to print, and exit code 2; --help gives exit code 0.
ParseResult ParseCommandLine(int argc, const char* const* argv);

/// For a parse that stops the program: prints its message (help to standard output, an error to
/// standard error) and gives its exit code. Nothing for a parse that lets the game run.
std::optional<int> ReportStop(const ParseResult& parsed);

}  // namespace Velomire::App
