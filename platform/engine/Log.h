#pragma once

#include <functional>
#include <string_view>

namespace Platform {

enum class LogLevel { Debug, Info, Warning, Error };

/// The engine's log. Errors go to standard error, the rest to standard output when at or above
/// the threshold. Tests install a sink to capture lines.
class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Debug(std::string_view message) { Write(LogLevel::Debug, message); }
    static void Info(std::string_view message) { Write(LogLevel::Info, message); }
    static void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
    static void Error(std::string_view message) { Write(LogLevel::Error, message); }
    static void Write(LogLevel level, std::string_view message);

    /// Lines below this level are dropped. Usually Warning; headless bots keep stdout for results.
    static void SetThreshold(LogLevel level);
    static LogLevel GetThreshold();
    /// Replaces the console output; an empty sink restores it.
    static void SetSink(Sink sink);
    /// How many error lines were written since the start or the last ResetCounters.
    static int ErrorCount();
    static void ResetCounters();
};

}  // namespace Platform
