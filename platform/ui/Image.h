#pragma once

#include "platform/ui/Graphic.h"

#include <string>

namespace Platform {

/// A rectangle on the canvas: a solid colour in its shape, or a named sprite tinted by the colour.
/// A sprite is a picture file of the game's sprites folder ("haptic_on" is haptic_on.png) drawn
/// over the whole rect; its shape then plays no part, so the picture carries its own outline.
/// A solid shape may have a rim: a band of its own colour around the shape, outside its rect, so a
/// panel stays visible on skies as dark as its fill.
class Image : public Graphic {
public:
    /// A pill is a rounded rectangle whose ends are half circles.
    enum class Shape { Rectangle, RoundedRectangle, Circle, Pill };

    /// Name of the sprite drawn, empty for a solid fill.
    const std::string& GetSprite() const { return sprite; }
    void SetSprite(std::string name) { sprite = std::move(name); }
    Shape GetShape() const { return shape; }
    void SetShape(Shape s) { shape = s; }
    /// Width of the rim in canvas units (scaled with the image), 0 for none. Usually 8-12.
    float GetOutlineWidth() const { return outlineWidth; }
    /// The rim's colour; its alpha is multiplied by the image colour's alpha, so fades take it along.
    Color GetOutlineColor() const { return outlineColor; }
    void SetOutline(float width, Color colour) {
        outlineWidth = width;
        outlineColor = colour;
    }

private:
    std::string sprite;
    Shape shape = Shape::Rectangle;
    float outlineWidth = 0.0f;
    Color outlineColor = Color::White();
};

}  // namespace Platform
