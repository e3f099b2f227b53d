#pragma once

#include "platform/engine/Color.h"

#include <cstdint>
#include <vector>

namespace Platform {

/// An 8-bit RGBA picture in memory, rows from the top: what a screenshot captures and a PNG holds.
class PixelImage {
public:
    PixelImage() = default;
    /// A picture of `width` × `height` pixels (each at least 0), all transparent black.
    PixelImage(int width, int height);

    int GetWidth() const { return width; }
    int GetHeight() const { return height; }
    /// Four bytes per pixel (red, green, blue, alpha), row after row from the top-left corner.
    const std::vector<std::uint8_t>& GetBytes() const { return bytes; }
    std::vector<std::uint8_t>& GetBytes() { return bytes; }

    /// The pixel at column x, row y (0, 0 = top-left) as a 0..1 colour. Outside the picture is a
    /// programming error and aborts with a message.
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color color);

private:
    std::size_t Offset(int x, int y) const;

    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> bytes;
};

}  // namespace Platform
