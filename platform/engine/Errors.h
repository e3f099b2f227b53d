#pragma once

#include <string>
#include <string_view>

namespace Platform {

/// Where in the source a call came from: the caller's file and line when left to its default.
/// (The web build's standard library has no std::source_location; these builtins are in GCC and
/// Clang alike.)
struct SourcePlace {
    const char* file = "";
    unsigned line = 0;
    static constexpr SourcePlace Current(const char* file = __builtin_FILE(), unsigned line = __builtin_LINE()) {
        return SourcePlace{file, line};
    }
    const char* file_name() const { return file; }
};

// The engine's two answers to something wrong (when to use which is in CONTRIBUTING.md). Each
// line names the place in the source that wrote it, as " (at platform/engine/Scene.cpp:113)".

/// A broken invariant: the engine's own bookkeeping is wrong, or an index that only our code
/// computes is out of range. Nothing sensible can follow, so this prints one line
/// "velomire: <what> (at <file>:<line>)" on standard error and aborts, where the fault is,
/// instead of letting corrupted state surface later.
[[noreturn]] void Abort(const std::string& what, SourcePlace where = SourcePlace::Current());

/// Misuse: a caller asked for something the API refuses (a negative radius, a count that does
/// not match). Logs one error line "<subject>: <what> (at <file>:<line>)" and returns false; the
/// caller then returns with nothing changed, so the game goes on and the log says what was
/// refused, why and where.
bool Refuse(std::string_view subject, std::string_view what, SourcePlace where = SourcePlace::Current());

/// Refuse for hot code: one error line formatted printf-style into a fixed buffer (at most 511
/// characters before the place), so refusing allocates nothing. Called through RefuseFormat,
/// which passes the caller's file and line.
[[gnu::format(printf, 3, 4)]] void RefuseFormatAt(const char* file, unsigned line, const char* format, ...);

/// `file` as the repository names it ("platform/engine/Errors.cpp"), whatever folder it was
/// built in; a name outside the source tree is kept whole.
std::string_view SourceFileName(const char* file);

}  // namespace Platform

/// Platform::RefuseFormat(format, ...): RefuseFormatAt with the caller's file and line. A macro,
/// since a variadic function cannot take the caller's place as a default argument.
#define RefuseFormat(...) RefuseFormatAt(__FILE__, __LINE__, __VA_ARGS__)
