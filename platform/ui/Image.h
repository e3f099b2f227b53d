#pragma once

#include "platform/ui/Graphic.h"

#include <string>

namespace Platform {

/// A rectangle on the canvas: a solid colour in its shape, or a named sprite tinted by the colour.
/// A sprite is a picture file of the game's sprites folder ("haptic_on" is haptic_on.png) drawn
/// over the whole rect; its shape then plays no part, so the picture carries its own outline.
class Image : public Graphic {
public:
    enum class Shape { Rectangle, RoundedRectangle, Circle };

    /// Name of the sprite drawn, empty for a solid fill.
    const std::string& GetSprite() const { return sprite; }
    void SetSprite(std::string name) { sprite = std::move(name); }
    Shape GetShape() const { return shape; }
    void SetShape(Shape s) { shape = s; }

private:
    std::string sprite;
    Shape shape = Shape::Rectangle;
};

}  // namespace Platform
