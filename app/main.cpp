/*
 * Parses the options, then stops early or runs the game.
 */
#include "app/CommandLine.h"
#include "app/GameRuntime.h"

#include <optional>

int main(int argc, char** argv) {
    Velomire::App::ParseResult parsed = Velomire::App::ParseCommandLine(argc, argv);
    // A code of 0 stops here too: presence decides.
    if (const std::optional<int> stop = Velomire::App::ReportStop(parsed)) return *stop;
    Velomire::App::GameRuntime runtime(parsed.options);
    return runtime.Run();
}
