#pragma once

#include "platform/engine/Color.h"
#include "platform/engine/Vector2.h"
#include "platform/ui/Text.h"

#include <string_view>

namespace Platform {

/// Immediate-mode drawing on top of everything, in screen pixels with the origin at the
/// top-left corner (as debug overlays are usually laid out). Components draw into it from their
/// OnImmediateGui hook once per rendered frame; the window's renderer shows what was drawn.
class ImmediateOverlay {
public:
    struct Rect {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
    };

    virtual ~ImmediateOverlay() = default;
    /// Screen size in pixels.
    virtual Vector2 GetScreenSize() const = 0;
    /// One text label inside `box`, in pixels, font size in pixels.
    virtual void Label(const Rect& box, std::string_view text, int fontSize, Color color, TextAlignment alignment) = 0;
};

}  // namespace Platform
