#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace Platform {

enum class LogLevel { Debug, Info, Warning, Error };

/// Quoted values are cut after this many characters; the shown part ends in "...".
inline constexpr std::size_t kMaxQuotedCharacters = 200;
/// A line is cut after this many characters, whatever it holds.
inline constexpr std::size_t kMaxLineCharacters = 2000;

/// `text` safe to print on a terminal: line breaks, tabs and every other control character
/// (C0, DEL and C1) are shown escaped ("\n", "\r", "\t", "\x1b", "\u009b"), and so is each byte
/// that is not part of valid UTF-8 ("\xff"). Everything else is kept as it is.
std::string Printable(std::string_view text);
/// Printable(text), cut after kMaxLineCharacters with "... (N characters in all)".
std::string PrintableLine(std::string_view text);
/// Printable(value) cut after kMaxQuotedCharacters with "... (N characters)", for a value named
/// without quotes (a field path, a file name).
std::string Clipped(std::string_view value);
/// `value` between `quote`s for a message: printable, with the quote and backslash escaped, cut
/// after kMaxQuotedCharacters with its length: 'abc...' (3145728 characters).
std::string Quoted(std::string_view value, char quote = '\'');

/// The engine's log. Errors go to standard error, the rest to standard output when at or above
/// the threshold. Tests install a sink to capture lines. Every line is written as PrintableLine
/// makes it, so a content key or a file name cannot move the cursor or split the line.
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
