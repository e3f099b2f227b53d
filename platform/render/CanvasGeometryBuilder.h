#pragma once

#include "platform/engine/ComponentQuery.h"
#include "platform/engine/Vector2.h"
#include "platform/render/ScreenVertex.h"
#include "platform/ui/CanvasSpace.h"
#include "platform/ui/Image.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Platform {

class Canvas;
class Scene;
class Text;

/// Lays out the scene's canvases for one frame into a draw list: every active image as screen
/// triangles (a rectangle, a rounded rectangle, a pill or an ellipse in its rect, tinted by its
/// colour and alpha, with its rim around it when it has one) or, when it names a sprite, as one textured quad over its
/// rect, and every active text label as a text item for the backend to draw from its texture cache, in hierarchy order
/// (a later sibling covers an earlier one, children cover parents). Each element is drawn where CanvasSpace places it,
/// the place the event system hit-tests: local scales and turns apply to it and everything below it about its pivot, so
/// scale and turn tweens show. Storage is kept between frames.
class CanvasGeometryBuilder {
public:
    /// A label to draw: where and how big, in screen pixels from the top-left corner.
    struct TextItem {
        const Text* text = nullptr;
        /// The label's rect after layout and scale: left, top, width, height in pixels.
        float x = 0.0f;
        float y = 0.0f;
        float width = 0.0f;
        float height = 0.0f;
        /// Font size in screen pixels before any scale: the text's size × the canvas scale.
        float fontPixels = 0.0f;
        /// Scale the rasterised text is stretched by (from the objects' local scales); usually 1.
        float scaleX = 1.0f;
        float scaleY = 1.0f;
        /// Where the rect's own width and height point on the screen (unit length, y down): the
        /// text is laid out in the upright rect above, then turned with it about its centre.
        /// (1, 0) and (0, 1) for an upright label.
        Vector2 axisX{1.0f, 0.0f};
        Vector2 axisY{0.0f, 1.0f};
        /// Hash of everything above and of the label's characters, weight, alignment and colour:
        /// whatever sets the item's pixels (see LookHash).
        std::uint64_t look = 0;
        bool IsUpright() const { return axisX == Vector2{1.0f, 0.0f} && axisY == Vector2{0.0f, 1.0f}; }
    };

    /// An image drawn with its sprite: the picture stretched over its rect, tinted by its colour.
    struct SpriteItem {
        /// The sprite's name, owned by the image.
        const std::string* sprite = nullptr;
        /// Top-left, top-right, bottom-right, bottom-left in pixels: texture corners (0,0), (1,0),
        /// (1,1), (0,1); colour is the image's tint.
        ScreenVertex corners[4];
        /// Hash of the sprite's name and the corners (place and tint): whatever sets the item's pixels.
        std::uint64_t look = 0;
    };

    /// One step of the draw list, run in order.
    struct Command {
        enum class Kind { Triangles, Text, Sprite };
        Kind kind = Kind::Triangles;
        /// Triangles: the first vertex and the vertex count. Text and Sprite: the index into `texts`
        /// or `sprites`, count 1.
        int first = 0;
        int count = 0;
    };

    struct DrawList {
        std::vector<ScreenVertex> vertices;
        std::vector<TextItem> texts;
        std::vector<SpriteItem> sprites;
        std::vector<Command> commands;
        void Clear();
    };

    /// Clears `out` and fills it with every active canvas of `scene`, canvas units mapped onto a
    /// drawing surface of `screenSize` pixels.
    void Build(const Scene& scene, Vector2 screenSize, DrawList& out);
    /// Images and text labels put into the last draw list.
    int GetLastImageCount() const { return images; }
    int GetLastTextCount() const { return texts; }

private:
    /// Where an element's shapes are turned to on the screen: unit directions of its width and
    /// height in pixels (y down), about the centre of its upright rect.
    struct Turn {
        Vector2 axisX{1.0f, 0.0f};
        Vector2 axisY{0.0f, 1.0f};
        Vector2 centre;
        Vector2 Apply(Vector2 p) const {
            const Vector2 d = p - centre;
            return {centre.x + axisX.x * d.x + axisY.x * d.y, centre.y + axisX.y * d.x + axisY.y * d.y};
        }
    };

    void AddElement(const CanvasSpace::Element& element, DrawList& out);
    void AddImage(const Image& image, float left, float top, float right, float bottom, float rim, DrawList& out);
    /// Corner radius in pixels of a shape of that size: 0 for rectangles and ellipses.
    static float CornerRadius(Image::Shape shape, float width, float height);
    void AddShape(Image::Shape shape, float left, float top, float right, float bottom, float radius, Color color,
                  DrawList& out);
    void AddText(const Text& text, float left, float top, float right, float bottom,
                 const CanvasSpace::Element& element, const Turn& turn, DrawList& out);
    void AddTriangle(DrawList& out, ScreenVertex a, ScreenVertex b, ScreenVertex c);

    ComponentQuery<Canvas> canvases;
    float screenHeight = 0.0f;
    int images = 0;
    int texts = 0;
};

}  // namespace Platform
