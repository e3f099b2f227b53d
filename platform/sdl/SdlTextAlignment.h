#pragma once

#include "platform/ui/Text.h"

namespace Platform {

/// A text alignment's column, 0 left, 1 centre, 2 right, and row, 0 upper, 1 middle, 2 lower (an
/// internal header of platform/sdl).
struct TextCell {
    int column = 0;
    int row = 0;

    /// How much of the room its box leaves a text of this alignment goes before it: 0, a half or all.
    float AcrossShare() const { return static_cast<float>(column) * 0.5f; }
    float DownShare() const { return static_cast<float>(row) * 0.5f; }
};

constexpr TextCell CellOf(TextAlignment alignment) {
    // The alignments run row by row, left to right.
    static_assert(static_cast<int>(TextAlignment::UpperLeft) == 0 && static_cast<int>(TextAlignment::UpperRight) == 2 &&
                  static_cast<int>(TextAlignment::MiddleLeft) == 3 && static_cast<int>(TextAlignment::LowerRight) == 8);
    const int index = static_cast<int>(alignment);
    return {index % 3, index / 3};
}

}  // namespace Platform
