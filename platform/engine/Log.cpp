/*
 * Sends each log line either to an installed sink or to standard error, with the threshold, sink
 * and error count kept in one shared state. Errors are counted before the routing, so lines that
 * go to a sink count too.
 */
#include "platform/engine/Log.h"

#include <cstdio>
#include <string>

namespace Platform {

namespace {

struct LogState {
    LogLevel threshold = LogLevel::Warning;
    Log::Sink sink;
    int errors = 0;
};

LogState& State() {
    // Built on first use, so a log call made while other globals are still being constructed finds
    // it ready.
    static LogState state;
    return state;
}

const char* Prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "log";
}

}  // namespace

void Log::Write(LogLevel level, std::string_view message) {
    LogState& s = State();
    if (level == LogLevel::Error) ++s.errors;
    if (s.sink) {
        // A sink also receives lines below the threshold, which filters console output alone.
        s.sink(level, message);
        return;
    }
    if (level < s.threshold && level != LogLevel::Error) return;
    // Errors always reach standard error; everything else stays off stdout, which carries results.
    std::fprintf(stderr, "velomire: %s: %.*s\n", Prefix(level), static_cast<int>(message.size()), message.data());
}

void Log::SetThreshold(LogLevel level) { State().threshold = level; }
LogLevel Log::GetThreshold() { return State().threshold; }
void Log::SetSink(Sink sink) { State().sink = std::move(sink); }
int Log::ErrorCount() { return State().errors; }
void Log::ResetCounters() { State().errors = 0; }

}  // namespace Platform
