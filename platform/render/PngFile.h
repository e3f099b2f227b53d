#pragma once

#include "platform/render/PixelImage.h"

#include <cstdint>
#include <string>

namespace Platform {

/// Reads and writes PNG files (8-bit RGBA) through libpng: screenshots out, pictures back in for
/// checks and tools.
class PngFile {
public:
    /// Writes `image` to `path`, replacing a file there. On failure returns false and puts one line
    /// naming the file and the cause into `error`; an empty picture is refused.
    static bool Write(const std::string& path, const PixelImage& image, std::string& error);
    /// Reads `path` into `image`, converted to 8-bit RGBA whatever the file's own format. On failure
    /// returns false, leaves `image` alone and puts one line naming the file and the cause into `error`.
    static bool Read(const std::string& path, PixelImage& image, std::string& error);
    /// The largest picture file Read takes, bytes.
    static constexpr std::uintmax_t MaxFileBytes = 16u << 20;
};

}  // namespace Platform
