#include "app/CommandLine.h"
#include "app/GameRuntime.h"

#include <cstdio>

int main(int argc, char** argv) {
    Velomire::App::ParseResult parsed = Velomire::App::ParseCommandLine(argc, argv);
    if (parsed.exitCode) {
        std::FILE* out = *parsed.exitCode == 0 ? stdout : stderr;
        std::fprintf(out, "%s\n", parsed.message.c_str());
        return *parsed.exitCode;
    }
    Velomire::App::GameRuntime runtime(parsed.options);
    return runtime.Run();
}
