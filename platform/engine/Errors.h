#pragma once

#include <string>
#include <string_view>

namespace Platform {

// The engine's two answers to something wrong (when to use which is in CONTRIBUTING.md).

/// A broken invariant: the engine's own bookkeeping is wrong, or an index that only our code
/// computes is out of range. Nothing sensible can follow, so this prints one line
/// "velomire: <what>" on standard error and aborts, where the fault is, instead of letting
/// corrupted state surface later.
[[noreturn]] void Abort(const std::string& what);

/// Misuse: a caller asked for something the API refuses (a negative radius, a count that does
/// not match). Logs one error line "<subject>: <what>" and returns false; the caller then returns
/// with nothing changed, so the game goes on and the log says what was refused and why.
bool Refuse(std::string_view subject, std::string_view what);

/// Refuse for hot code: one error line formatted printf-style into a fixed buffer (at most 511
/// characters), so refusing allocates nothing.
[[gnu::format(printf, 1, 2)]] void RefuseFormat(const char* format, ...);

}  // namespace Platform
