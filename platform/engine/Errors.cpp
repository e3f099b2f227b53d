/*
 * Turns a failure into one line of text that ends with the source place, shortened to a repository
 * path. Abort writes it straight to standard error and ends the process, while Refuse and
 * RefuseFormatAt hand it to Log::Error and return. The shortening relies on this file's own
 * __FILE__, so kThisFile must match the file's path in the tree.
 */
#include "platform/engine/Errors.h"

#include "platform/engine/Log.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Platform {

namespace {

constexpr std::string_view kThisFile = "platform/engine/Errors.cpp";

/// The folder the sources were compiled from, with its trailing slash, as this file's own name
/// shows it (empty when the compiler gives names relative to the source tree).
std::string_view SourceRoot() {
    const std::string_view self = __FILE__;
    // "/src/platform/engine/Errors.cpp" gives the root "/src/". A name that does not end in
    // kThisFile gives an empty root, and SourceFileName then returns names whole.
    if (self.size() < kThisFile.size() || self.substr(self.size() - kThisFile.size()) != kThisFile) return {};
    return self.substr(0, self.size() - kThisFile.size());
}

/// " (at <file>:<line>)" into `buffer`; returns its length.
int FormatPlace(char* buffer, std::size_t size, const char* file, unsigned line) {
    const std::string_view name = SourceFileName(file);
    return std::snprintf(buffer, size, " (at %.*s:%u)", static_cast<int>(name.size()), name.data(), line);
}

}  // namespace

std::string_view SourceFileName(const char* file) {
    const std::string_view name = file != nullptr ? file : "";
    const std::string_view root = SourceRoot();
    if (!root.empty() && name.size() > root.size() && name.substr(0, root.size()) == root) {
        return name.substr(root.size());
    }
    return name;
}

void Abort(const std::string& what, SourcePlace where) {
    char place[320];
    FormatPlace(place, sizeof place, where.file_name(), where.line);
    std::fprintf(stderr, "velomire: %s%s\n", what.c_str(), place);
    std::fflush(stderr);
    std::abort();
}

bool Refuse(std::string_view subject, std::string_view what, SourcePlace where) {
    char place[320];
    const int placeLength = FormatPlace(place, sizeof place, where.file_name(), where.line);
    std::string line;
    line.reserve(subject.size() + 2 + what.size() + static_cast<std::size_t>(placeLength > 0 ? placeLength : 0));
    line.append(subject).append(": ").append(what).append(place);
    Log::Error(line);
    return false;
}

void RefuseFormatAt(const char* file, unsigned line, const char* format, ...) {
    char buffer[512 + 320];
    va_list args;
    va_start(args, format);
    const int written = std::vsnprintf(buffer, 512, format, args);
    va_end(args);
    // vsnprintf returns the length it wanted, which can exceed the 511 characters kept, so strlen
    // finds where the text really ends. The place then overwrites the terminator.
    const std::size_t used = written < 0 ? 0 : std::strlen(buffer);
    FormatPlace(buffer + used, sizeof buffer - used, file, line);
    Log::Error(buffer);
}

}  // namespace Platform
