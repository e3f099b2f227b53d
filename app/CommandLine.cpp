/*
 * Turns argv into an Options value, or into a message and an exit code that stop the program.
 * ParseCommandLine declares the options to CLI11, looks for long options written with one dash,
 * lets CLI11 parse, and then refuses combinations that cannot work together. The validators judge
 * single values during the parse and answer with an empty string for a good one; ReadTap and
 * ReadWindowSize serve twice, first inside a validator and later to convert the accepted text. A
 * refused result can still carry half-filled options, so they count only while exitCode is unset,
 * which ReportStop tells the caller.
 */
#include "app/CommandLine.h"

#include "platform/analytics/AnalyticsEndpoint.h"
#include "platform/engine/Log.h"

#include <CLI/CLI.hpp>
#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unistd.h>
#include <utility>
#include <vector>

namespace Velomire::App {

namespace {

// CLI11's stock range checks print the whole double range; ours say what a number must be.
CLI::Validator WholeNumber(long long minimum) {
    return CLI::Validator(
        [minimum](std::string& value) -> std::string {
            try {
                std::size_t used = 0;
                long long n = std::stoll(value, &used);
                // stoll stops at the first character that is no digit: for "12x" it returns 12 and
                // sets used to 2, and comparing that with the length of 3 refuses the rest. Text
                // without a number and numbers too big for long long throw by themselves and end
                // in the same catch.
                if (used != value.size()) throw std::invalid_argument(value);
                if (n < minimum) return "must be at least " + std::to_string(minimum) + ", got " + value;
            } catch (const std::exception&) {
                return "must be a whole number, got " + Platform::Quoted(value);
            }
            return {};
        },
        "INT");
}

// A moment past this is a typing slip: the game would run on for days to reach it.
constexpr double kLatestMoment = 3600.0;

CLI::Validator Seconds() {
    return CLI::Validator(
        [](std::string& value) -> std::string {
            try {
                std::size_t used = 0;
                double s = std::stod(value, &used);
                if (used != value.size()) throw std::invalid_argument(value);
                // stod also reads "inf" and "nan"; NaN is neither below 0 nor above the limit, so
                // without isfinite it would pass.
                if (!std::isfinite(s) || s < 0.0 || s > kLatestMoment) {
                    return "must be from 0 to " + std::to_string(static_cast<int>(kLatestMoment)) +
                           " seconds of game time, got " + value;
                }
            } catch (const std::exception&) {
                return "must be a number of seconds, got " + Platform::Quoted(value);
            }
            return {};
        },
        "SECONDS");
}

// Opens the file for writing without changing it, so a bad path fails now and not after the game
// has run up to the moment; a file made only for the test is removed again.
std::string CannotWrite(const std::string& file) {
    struct stat before {};
    const bool existed = ::stat(file.c_str(), &before) == 0;
    // Tested before the open, because opening a FIFO for writing waits until something reads from
    // it, which would hang the program here. stat follows symbolic links, so a link to a regular
    // file is accepted.
    if (existed && !S_ISREG(before.st_mode)) return "is not a regular file";
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return std::strerror(errno);
    ::close(fd);
    if (!existed) ::unlink(file.c_str());
    return {};
}

// Every refusal is one line, whatever the values quoted in it hold.
ParseResult Refuse(ParseResult result, const std::string& why) {
    result.exitCode = 2;
    result.message = "velomire: " + Platform::PrintableLine(why);
    return result;
}

// The option parser reads "-headless" as "-h" and more letters, which would print the help; a
// long option written with one dash is found first. Values are skipped, so "--at -1" is no option.
std::string OneDashLongOption(CLI::App& app, int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg.starts_with("--")) {
            if (arg.find('=') != std::string_view::npos) continue;
            const std::string name(arg.substr(2));
            const std::vector<CLI::Option*> found =
                app.get_options([&name](CLI::Option* o) { return o->check_lname(name); });
            // An option that needs a value has an expected minimum above 0, a flag has 0. For
            // "--at -1" the index steps over "-1"; after "--headless" the next argument is still
            // examined.
            if (!found.empty() && found.front()->get_expected_min() > 0) ++i;
            continue;
        }
        const bool number = arg.size() > 1 && (std::isdigit(static_cast<unsigned char>(arg[1])) || arg[1] == '.');
        // Two characters, such as "-h", are left to CLI11, and so are negative numbers such as
        // "-5" or "-.5". "-headless" is returned as typed, for the message in ParseCommandLine.
        if (arg.size() > 2 && arg[0] == '-' && !number) return std::string(arg);
    }
    return {};
}

// "X,Y,SECONDS": a place on the screen in fractions and a moment; nullopt when it is not that.
std::optional<Options::Tap> ReadTap(const std::string& value) {
    Options::Tap tap;
    char comma1 = 0;
    char comma2 = 0;
    std::istringstream in(value);
    // For "0.5,0.25,3" the reads give x 0.5, a comma, y 0.25, a comma and at 3. The separators are
    // read as plain characters, so "0.5;0.25;3" gets through the reads and fails on the comma
    // tests.
    if (!(in >> tap.x >> comma1 >> tap.y >> comma2 >> tap.at) || comma1 != ',' || comma2 != ',') return std::nullopt;
    in >> std::ws;
    // With trailing blanks skipped the text must be at its end, so "0.5,0.25,3s" is refused. The
    // ranges are written as what must hold and then negated, so a NaN, for which each comparison
    // is false, would be refused too.
    if (!in.eof() || !(tap.x >= 0.0f && tap.x <= 1.0f && tap.y >= 0.0f && tap.y <= 1.0f) ||
        !(tap.at >= 0.0 && tap.at < 1e9)) {
        return std::nullopt;
    }
    return tap;
}

CLI::Validator TapValue() {
    return CLI::Validator(
        [](std::string& value) -> std::string {
            if (ReadTap(value)) return {};
            return "must be X,Y,SECONDS with X and Y from 0 to 1 and 0 or more seconds, got " + Platform::Quoted(value);
        },
        "X,Y,SECONDS");
}

// "WxH" in whole screen points; nullopt when it is not that.
std::optional<std::pair<int, int>> ReadWindowSize(const std::string& value) {
    const std::size_t x = value.find_first_of("xX");
    if (x == std::string::npos || x == 0 || x + 1 == value.size()) return std::nullopt;
    const std::string w = value.substr(0, x);
    const std::string h = value.substr(x + 1);
    for (const std::string* part : {&w, &h}) {
        // Five digits at most keep the number at 99999 or less, so stoi below cannot overflow and
        // throw. Allowing digits alone refuses signs, blanks and a second x: "800x600x2" leaves
        // "600x2" as the height.
        if (part->size() > 5 || part->find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    }
    return std::make_pair(std::stoi(w), std::stoi(h));
}

CLI::Validator WindowSizeValue() {
    return CLI::Validator(
        [](std::string& value) -> std::string {
            const auto size = ReadWindowSize(value);
            if (size && IsWindowSizeAllowed(size->first, size->second)) return {};
            return "must be WIDTHxHEIGHT in screen points, from " + std::to_string(kSmallestWindowWidth) + "x" +
                   std::to_string(kSmallestWindowHeight) + " to " + std::to_string(kLargestWindowWidth) + "x" +
                   std::to_string(kLargestWindowHeight) + ", got '" + value + "'";
        },
        "WxH");
}

}  // namespace

// The limits themselves are allowed, and each side is judged by its own: 240x320 passes, 320x240
// does not because its height is below 320.
bool IsWindowSizeAllowed(int width, int height) {
    return width >= kSmallestWindowWidth && width <= kLargestWindowWidth && height >= kSmallestWindowHeight &&
           height <= kLargestWindowHeight;
}

std::optional<int> ReportStop(const ParseResult& parsed) {
    if (!parsed.exitCode) return std::nullopt;
    std::FILE* out = *parsed.exitCode == 0 ? stdout : stderr;
    // The message can quote what the user typed, so it is printed through %s; used as the format
    // itself, a % in it would be read as a conversion.
    std::fprintf(out, "%s\n", parsed.message.c_str());
    return parsed.exitCode;
}

// The checks run in a fixed order and the first that fails decides the message, so several of them
// lean on what earlier ones have ruled out.
ParseResult ParseCommandLine(int argc, const char* const* argv) {
    ParseResult result;
    Options& o = result.options;
    CLI::App app{"Velomire: grow and shrink your wheel, beat the other one to the coin tiles."};
    app.set_help_flag("-h,--help", "Print this help and exit");
    app.footer(
        "Content is read from --assets DIR, else from the folder in VELOMIRE_ASSETS, else from "
        "../share/velomire/assets beside the program (a build folder's program reads its source tree's).\n"
        "Progress is kept in velomire.db in --data-dir DIR, else in $XDG_DATA_HOME/velomire, else in "
        "~/.local/share/velomire.\n"
        "In the window, drag up and down, hold Up/W or Down/S, turn the mouse wheel, or push a game "
        "controller's left stick or its triggers to grow and shrink the wheel; Space, Enter or A tap (Start "
        "on the start screen); Escape or B close the settings, and Escape then quits; F11 or Alt+Enter "
        "toggle fullscreen.");
    app.add_flag("--headless", o.headless, "Run without a window or GPU (fixed 1/60 s frame clock)");
    // The pointer is kept for count(), which tells an option that was given from one left at its
    // default: --frames 0 is a valid request, yet in o.frames it looks the same as no --frames.
    auto* framesOption =
        app.add_option("--frames", o.frames, "Frames to run headless, then exit")->check(WholeNumber(0));
    auto* dataDirOption =
        app.add_option("--data-dir", o.dataDir, "Folder of velomire.db (default: the per-user data folder)");
    app.add_option("--assets", o.assetsDir, "Content folder (default: the installed content, see below)")
        ->check(CLI::ExistingDirectory);
    // Parsed into a plain number and copied to the optional o.seed only when given, so that --seed
    // 0 stays different from no seed.
    std::uint64_t seed = 0;
    auto* seedOption = app.add_option("--seed", seed, "Random seed, for repeatable runs")->check(WholeNumber(0));
    // These names have to match the ones BotStrategy::Create knows; it is documented to give
    // nullptr for any other.
    auto* autoplayOption =
        app.add_option("--autoplay", o.autoplay,
                       "A bot plays: idle, big, small or smart (in a window on real time unless --headless)")
            ->check(CLI::IsMember({"idle", "big", "small", "smart"}));
    auto* levelsOption = app.add_option("--levels", o.levels, "Level attempts the bot plays")->check(WholeNumber(1));
    auto* shopOption = app.add_flag(
        "--shop", o.shop, "With --autoplay: on each start screen the bot buys the cheapest looks its coins cover");
    auto* traceOption = app.add_option(
        "--trace", o.traceFile,
        "With --headless --autoplay: write each race's opponent multiplier and gap per frame to this CSV "
        "file");
    app.add_flag("--check-assets", o.checkAssets, "Validate all content, print every problem, exit 1 if any");
    std::vector<std::string> taps;
    auto* tapOption =
        app.add_option("--tap", taps,
                       "X,Y,SECONDS: press and release the screen at X,Y (fractions 0-1 of its width and height from "
                       "the top-left corner) at that game time, as a finger would; may be given again")
            ->check(TapValue());
    auto* screenshotOption = app.add_option("--screenshot", o.screenshotFile, "Save a PNG of the moment given by --at");
    auto* atOption =
        app.add_option("--at", o.screenshotAt, "Game seconds at which to take the screenshot")->check(Seconds());
    auto* analyticsOption = app.add_option("--analytics-url", o.analyticsUrl, "Where analytics events are delivered");
    auto* quitOption = app.add_option("--quit-after-frames", o.quitAfterFrames,
                                      "Close the window after N presented frames (1: time the start-up)")
                           ->check(WholeNumber(1));
    std::string windowSize;
    auto* windowOption =
        app.add_option("--window", windowSize,
                       "WxH: the window's size in screen points (kept for the next start, like fullscreen)")
            ->check(WindowSizeValue());
    auto* fullscreenOption =
        app.add_flag("--fullscreen", o.fullscreen, "Play fullscreen (F11 or Alt+Enter toggles it)");
    bool version = false;
    app.add_flag("--version", version, "Print the version and exit");
    // What only a run of the game uses; --check-assets reads the content and stops.
    const std::vector<CLI::Option*> runOptions = {
        autoplayOption, levelsOption, framesOption, dataDirOption, analyticsOption,  seedOption,  screenshotOption,
        atOption,       tapOption,    quitOption,   windowOption,  fullscreenOption, traceOption, shopOption};

    // The word still has its own dash, so one more in front gives the right spelling: "-headless"
    // becomes "--headless".
    if (const std::string oneDash = OneDashLongOption(app, argc, argv); !oneDash.empty()) {
        return Refuse(result,
                      oneDash + ": long options are written with two dashes, such as -" + oneDash + " (see --help)");
    }
    try {
        // CallForHelp is itself a kind of ParseError, so it has to be caught first; in the other
        // order --help would be refused with exit code 2.
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        result.exitCode = 0;
        result.message = app.help();
        return result;
    } catch (const CLI::ParseError& e) {
        return Refuse(result, std::string(e.what()) + " (see --help)");
    }
    if (o.checkAssets) {
        std::string given;
        // The names are listed in the order of runOptions, not as typed: "--seed 1 --frames 5"
        // gives "--frames, --seed". A comma in the list then selects "them" over "it" in the
        // message.
        for (const CLI::Option* option : runOptions) {
            if (option->count() > 0) given += (given.empty() ? "" : ", ") + option->get_name();
        }
        if (!given.empty()) {
            return Refuse(result, "--check-assets only checks the content and stops, so " + given +
                                      " would do nothing; leave " +
                                      (given.find(',') == std::string::npos ? "it" : "them") +
                                      " out, or run the game without --check-assets");
        }
    }
    // Answered before the checks that follow, so "--version --levels 3" prints the version
    // although --levels needs a bot. A bad value has already been refused by then.
    if (version) {
        result.exitCode = 0;
        result.message = "velomire " VELOMIRE_VERSION;
        return result;
    }
    if (seedOption->count() > 0) o.seed = seed;
    // WindowSizeValue has already accepted a given size, so this second reading only converts it;
    // without --window both fields keep 0.
    if (const auto size = ReadWindowSize(windowSize); windowOption->count() > 0 && size) {
        o.windowWidth = size->first;
        o.windowHeight = size->second;
    }
    if (o.headless && (windowOption->count() > 0 || fullscreenOption->count() > 0)) {
        return Refuse(result, std::string(windowOption->count() > 0 ? "--window" : "--fullscreen") +
                                  " shapes the window, and --headless runs without one");
    }
    // Dereferenced without a test because TapValue let a value through only if ReadTap could read
    // it. The order of the command line is kept.
    for (const std::string& tap : taps) o.taps.push_back(*ReadTap(tap));
    if (!o.taps.empty() && (o.headless || !o.autoplay.empty())) {
        return Refuse(result,
                      "--tap presses the window of a game played by hand; it has no place in a --headless "
                      "run or beside a bot, which makes its own presses");
    }
    // An empty dataDir also stands for an option that was not given, so count() is asked. A script
    // that passes an unset shell variable ends here instead of running as if --data-dir were
    // absent.
    if (dataDirOption->count() > 0 && o.dataDir.empty()) {
        return Refuse(result, "--data-dir needs a folder, got an empty name");
    }
    if (screenshotOption->count() > 0 && o.screenshotFile.empty()) {
        return Refuse(result, "--screenshot needs a file name for the PNG, got an empty name");
    }
    if (analyticsOption->count() > 0) {
        if (o.analyticsUrl.empty()) return Refuse(result, "--analytics-url needs a URL, got an empty one");
        std::string problem;
        Platform::AnalyticsEndpoint::Resolve(o.analyticsUrl, nullptr, nullptr, problem);
        if (!problem.empty()) return Refuse(result, problem);
    }
    if (framesOption->count() > 0 && !o.headless && o.autoplay.empty()) {
        return Refuse(result,
                      "--frames counts the frames of a --headless run, and a window runs until it is closed; add "
                      "--headless, or use --quit-after-frames N to close a window");
    }
    // An empty --screenshot name was refused above, so an empty name here means that no screenshot
    // was asked for.
    if (atOption->count() > 0 && o.screenshotFile.empty()) {
        return Refuse(result, "--at names the moment of a --screenshot, and none was asked for");
    }
    if (!o.screenshotFile.empty() && o.headless) {
        return Refuse(result,
                      "--screenshot draws the game (in a hidden window), and --headless runs it without drawing; "
                      "leave out --headless");
    }
    if (framesOption->count() > 0 && !o.autoplay.empty()) {
        return Refuse(result,
                      "--frames counts frames of a run without a bot; with --autoplay the run ends after "
                      "--levels attempts");
    }
    if (!o.autoplay.empty() && o.levels == 0) {
        return Refuse(result, "--autoplay needs --levels N (how many attempts to play)");
    }
    if (o.levels > 0 && o.autoplay.empty()) return Refuse(result, "--levels needs --autoplay STRATEGY");
    if (o.shop && o.autoplay.empty()) return Refuse(result, "--shop tells a bot to buy looks; give it with --autoplay");
    if (o.quitAfterFrames > 0 && o.headless) {
        return Refuse(result,
                      "--quit-after-frames counts window frames, and this run has no window (--headless runs " +
                          std::string(o.autoplay.empty() ? "count with --frames N" : "of a bot end with --levels N") +
                          ")");
    }
    // count() is tested and not the number, since --headless --frames 0 is a valid run.
    // --check-assets may stand beside --headless without either.
    if (o.headless && !o.checkAssets && framesOption->count() == 0 && o.autoplay.empty()) {
        return Refuse(result,
                      "--headless needs something to run: --frames N (frames to run without a window) or "
                      "--autoplay STRATEGY --levels N (a bot that plays)");
    }
    if (!o.traceFile.empty() && (!o.headless || o.autoplay.empty())) {
        return Refuse(result,
                      "--trace records the races of a bot playing --headless; give it with --headless --autoplay");
    }
    // The two file tests come last because they touch the disk: by now the options are known to
    // fit together. A trace needs --headless and a screenshot excludes it, so at most one file is
    // tested in a run.
    if (!o.traceFile.empty()) {
        const std::string problem = CannotWrite(o.traceFile);
        if (!problem.empty())
            return Refuse(result, "--trace " + o.traceFile + ": cannot write there (" + problem + ")");
    }
    if (!o.screenshotFile.empty()) {
        const std::string problem = CannotWrite(o.screenshotFile);
        if (!problem.empty()) {
            return Refuse(result, "--screenshot " + Platform::Quoted(o.screenshotFile) + ": cannot write there (" +
                                      problem + ")");
        }
    }
    return result;
}

}  // namespace Velomire::App
