/*
 * Runs each fuzzer input through the content reader and aborts when the verdict names a broken
 * rule, which libFuzzer records as a crash. Rejected content is a normal result.
 */
#include "platform/engine/Log.h"

#include "fuzz/ContentFuzzInput.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The process id keeps parallel fuzzer processes from wiping each other's input folder.
    static const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("velomire-fuzz-" + std::to_string(::getpid()));
    // Readers may log warnings; thousands of runs a second would bury the fuzzer's own output.
    static const bool quiet = [] {
        Platform::Log::SetSink([](Platform::LogLevel, std::string_view) {});
        return true;
    }();
    (void)quiet;
    Fuzz::ContentVerdict verdict = Fuzz::ReadContentBytes(folder, data, size);
    if (!verdict.violation.empty()) {
        std::fprintf(stderr, "content rule broken: %s\n", verdict.violation.c_str());
        std::abort();
    }
    return 0;
}
