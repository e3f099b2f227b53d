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
    /// Reads `path` into `image`, converted to 8-bit RGBA whatever the file's own format. The size
    /// in the file's header is checked before anything is decoded: a picture beyond MaxSide or
    /// MaxDecodedBytes is refused, however small its file. On failure returns false, leaves `image`
    /// alone and puts one line naming the file and the cause into `error`.
    static bool Read(const std::string& path, PixelImage& image, std::string& error);
    /// The largest picture file Read takes, bytes.
    static constexpr std::uintmax_t MaxFileBytes = 16u << 20;
    /// The widest and tallest picture Read takes, pixels.
    static constexpr std::uint32_t MaxSide = 8192;
    /// The most memory a picture Read takes may fill once decoded (4 bytes a pixel), bytes: 64 MiB.
    static constexpr std::uint64_t MaxDecodedBytes = 64u << 20;
    /// Why a picture of `width` x `height` pixels is not taken, or empty when it is.
    static std::string SizeProblem(std::uint32_t width, std::uint32_t height);
};

}  // namespace Platform
