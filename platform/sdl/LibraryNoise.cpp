/*
 * Points file descriptor 2 at a temporary file for as long as the object lives, then replays what
 * was caught there. The constructor keeps a duplicate of the real descriptor; the destructor puts
 * it back first, then splits the scratch file into lines and writes out those that IsNoise does
 * not claim. A non-null scratch is the sign that the redirection is in place. The swap acts on the
 * whole process, so output from other threads is caught too.
 */
#include "platform/sdl/LibraryNoise.h"

#ifndef __EMSCRIPTEN__
#include <unistd.h>
#endif

namespace Platform {

bool LibraryNoise::IsNoise(std::string_view line) {
    // alsa-lib's own error handler: "ALSA lib pcm.c:2666:(snd_pcm_open_noupdate) Unknown PCM default".
    if (line.substr(0, 9) == "ALSA lib ") return true;
    // libwayland-client: "error: XDG_RUNTIME_DIR is invalid or not set in the environment."
    return line.substr(0, 7) == "error: " && line.find("XDG_RUNTIME_DIR") != std::string_view::npos;
}

LibraryNoise::LibraryNoise() {
#ifndef __EMSCRIPTEN__
    // Text still buffered must reach the real descriptor before the swap, or it would land in the
    // scratch file.
    std::fflush(stderr);
    scratch = std::tmpfile();
    if (!scratch) return;
    savedError = ::dup(STDERR_FILENO);
    // If either call fails, everything is undone and scratch goes back to null, which turns the
    // destructor into a no-op.
    if (savedError < 0 || ::dup2(::fileno(scratch), STDERR_FILENO) < 0) {
        if (savedError >= 0) ::close(savedError);
        savedError = -1;
        std::fclose(scratch);
        scratch = nullptr;
    }
#endif
}

LibraryNoise::~LibraryNoise() {
#ifndef __EMSCRIPTEN__
    if (!scratch) return;
    // Flushed while the descriptor still points at the scratch file, so pending text goes through
    // the filter as well.
    std::fflush(stderr);
    ::dup2(savedError, STDERR_FILENO);
    ::close(savedError);
    std::string kept;
    // The duplicated descriptor shares its file offset with scratch, so reading has to go back to
    // the start.
    std::rewind(scratch);
    char buffer[512];
    std::string line;
    auto finish = [&]() {
        if (!line.empty() && !IsNoise(line)) kept += line + '\n';
        line.clear();
    };
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, scratch)) > 0;) {
        for (std::size_t i = 0; i < got; ++i) {
            if (buffer[i] == '\n') {
                finish();
            } else {
                line += buffer[i];
            }
        }
    }
    // A last line that came without a newline is still waiting in `line`.
    finish();
    std::fclose(scratch);
    if (!kept.empty()) {
        std::fwrite(kept.data(), 1, kept.size(), stderr);
        std::fflush(stderr);
    }
#endif
}

}  // namespace Platform
