/*
 * Reports faults in two ways: Abort ends the process, while the refusing functions log an error
 * and return to the caller.
 */
#include "platform/engine/Errors.h"

#include "platform/engine/Log.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace Platform {

void Abort(const std::string& what) {
    std::fprintf(stderr, "velomire: %s\n", what.c_str());
    std::fflush(stderr);
    std::abort();
}

bool Refuse(std::string_view subject, std::string_view what) {
    std::string line;
    line.reserve(subject.size() + 2 + what.size());
    line.append(subject).append(": ").append(what);
    Log::Error(line);
    return false;
}

void RefuseFormat(const char* format, ...) {
    char buffer[512];
    va_list args;
    va_start(args, format);
    // Longer text is cut to fit and still ends in a terminator, so the log call gets a valid
    // string.
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    Log::Error(buffer);
}

}  // namespace Platform
