#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace Platform {

/// Keeps what libraries under SDL print straight to standard error while one of SDL's parts
/// starts off the player's terminal: with no sound card ALSA writes eight lines of its own, and
/// without a runtime folder the Wayland library one; the game says in its own line what came of
/// it. From construction to destruction standard error goes to a scratch file; at the end every
/// line that is not such noise is passed on unchanged, so nothing else written meanwhile is lost.
/// Where standard error cannot be redirected (no scratch file, the browser), it stays as it is.
class LibraryNoise {
public:
    LibraryNoise();
    ~LibraryNoise();
    LibraryNoise(const LibraryNoise&) = delete;
    LibraryNoise& operator=(const LibraryNoise&) = delete;

    /// A line that a library prints on its own when a device or a service is missing.
    static bool IsNoise(std::string_view line);

private:
    // Unused in the browser's build, which leaves standard error as it is.
    [[maybe_unused]] std::FILE* scratch = nullptr;
    [[maybe_unused]] int savedError = -1;
};

}  // namespace Platform
