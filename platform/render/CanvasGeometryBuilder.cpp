/*
 * Turns the canvases of a scene into a flat draw list: coloured triangles, sprite quads and text
 * items, tied together by commands that keep the painting order. Build walks each canvas and hands
 * its elements to AddElement, which flips them from y-up canvas space to y-down screen pixels and
 * passes them on to AddImage and AddText. Plain shapes end up in AddTriangle, which joins
 * neighbouring triangles into one command. The screen height and the two counters are members
 * reset by Build, so the other methods depend on it having run first.
 */
#include "platform/render/CanvasGeometryBuilder.h"

#include "platform/engine/Mathf.h"
#include "platform/engine/Scene.h"
#include "platform/render/LookHash.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>

namespace Platform {

namespace {

// Corner radius of a rounded rectangle as a share of its shorter side: buttons and panels read as
// rounded without turning into pills.
constexpr float kCornerShare = 0.25f;
// Upper limit on facets per corner for a rounded rectangle; a pill, whose corners are half its
// shorter side, gets twice as many.
constexpr int kCornerSegments = 8;

// Rim points of an ellipse: one per few pixels of its larger radius, within these bounds.
int EllipseSegments(float radius) { return std::clamp(static_cast<int>(radius / 2.0f), 16, 96); }

// Facets of a quarter circle `radius` pixels round: enough that none strays more than a third of
// a pixel inside the arc, and at most `most`.
int QuarterSegments(float radius, int most) {
    // Written as a negation so a NaN radius also leaves here; past this line the acos argument
    // stays above 0.67, well inside its domain.
    if (!(radius > 1.0f)) return 1;
    // A facet spanning an angle s sags r(1 - cos(s / 2)) inside its arc; setting that to 0.33 px
    // gives s. For a radius of 10, s is about 0.515 and a quarter turn needs 3.05 facets, so 4; a
    // radius of 100 asks for 10, before the limit.
    const float step = 2.0f * std::acos(1.0f - 0.33f / radius);
    return std::clamp(static_cast<int>(std::ceil(Mathf::Pi * 0.5f / step)), 1, most);
}

}  // namespace

// Commands hold indices into the other three lists, so all four are emptied together. Clearing a
// vector keeps its capacity, so a list reused from frame to frame soon stops allocating.
void CanvasGeometryBuilder::DrawList::Clear() {
    vertices.clear();
    texts.clear();
    sprites.clear();
    commands.clear();
}

void CanvasGeometryBuilder::Build(const Scene& scene, Vector2 screenSize, DrawList& out) {
    out.Clear();
    images = 0;
    texts = 0;
    // Set before the walk, because AddElement subtracts every y from it.
    screenHeight = screenSize.y;
    // The canvas fills the drawing surface, whatever size it was last told.
    for (const Canvas* canvas : canvases.Find(scene)) {
        CanvasSpace::Walk(*canvas, screenSize, [&](const CanvasSpace::Element& element) { AddElement(element, out); });
    }
}

void CanvasGeometryBuilder::AddElement(const CanvasSpace::Element& element, DrawList& out) {
    const Image* image = element.object.GetComponent<Image>();
    // A disabled component counts as absent, so an element with both switched off adds nothing.
    if (image && !image->IsEnabled()) image = nullptr;
    const Text* text = element.object.GetComponent<Text>();
    if (text && !text->IsEnabled()) text = nullptr;
    if (!image && !text) return;
    const float rim = image ? CanvasSpace::RimPixels(element, *image) : 0.0f;
    if (element.IsAxisAligned()) {
        const CanvasSpace::Box box = element.ScreenBox();
        const float left = box.left;
        const float right = box.right;
        // On a screen 1000 px tall, a box from 800 up to 900 becomes top 100 and bottom 200, so
        // bottom > top holds for a box with height.
        const float top = screenHeight - box.top;
        const float bottom = screenHeight - box.bottom;
        // The image goes in before the text, and commands are kept in order, so a label lands on
        // top of its own picture.
        if (image && right > left && bottom > top) AddImage(*image, left, top, right, bottom, rim, out);
        // A label overflows its rect like any text, so even a zero-size rect shows it around that point.
        if (text) AddText(*text, left, top, right, bottom, element, Turn{}, out);
        return;
    }
    // Turned: the shapes are laid out upright round the rect's centre, then turned about it.
    const CanvasSpace::Frame frame = element.ScreenFrame();
    Turn turn;
    turn.centre = {frame.centre.x, screenHeight - frame.centre.y};
    // Flipping y negates the y part of each axis. The second axis is also reversed as a whole,
    // since it must point down the screen instead of up; an unturned frame therefore still gives
    // (1, 0) and (0, 1).
    turn.axisX = {frame.axisX.x, -frame.axisX.y};
    turn.axisY = {-frame.axisY.x, frame.axisY.y};
    const float left = turn.centre.x - frame.half.x;
    const float right = turn.centre.x + frame.half.x;
    const float top = turn.centre.y - frame.half.y;
    const float bottom = turn.centre.y + frame.half.y;
    if (image && right > left && bottom > top) {
        // Remember where this element's output starts, so the turn below moves its own corners and
        // leaves those of earlier elements alone.
        const std::size_t firstVertex = out.vertices.size();
        const std::size_t firstSprite = out.sprites.size();
        AddImage(*image, left, top, right, bottom, rim, out);
        auto place = [&turn](ScreenVertex& v) {
            const Vector2 p = turn.Apply({v.x, v.y});
            v.x = p.x;
            v.y = p.y;
        };
        for (std::size_t i = firstVertex; i < out.vertices.size(); ++i) place(out.vertices[i]);
        for (std::size_t i = firstSprite; i < out.sprites.size(); ++i) {
            for (ScreenVertex& corner : out.sprites[i].corners) place(corner);
        }
    }
    // Text has no vertices to move here, so it takes the turn along and AddText stores the axes in
    // the item.
    if (text) AddText(*text, left, top, right, bottom, element, turn, out);
}

void CanvasGeometryBuilder::AddTriangle(DrawList& out, ScreenVertex a, ScreenVertex b, ScreenVertex c) {
    // A run of triangles grows one command until a sprite or a text interrupts it. Two triangles,
    // a label and one more triangle give Triangles from 0 count 6, Text from 0 count 1, Triangles
    // from 6 count 3. The start index must be read before the vertices are pushed.
    if (out.commands.empty() || out.commands.back().kind != Command::Kind::Triangles) {
        out.commands.push_back({Command::Kind::Triangles, static_cast<int>(out.vertices.size()), 0});
    }
    out.vertices.push_back(a);
    out.vertices.push_back(b);
    out.vertices.push_back(c);
    out.commands.back().count += 3;
}

void CanvasGeometryBuilder::AddImage(const Image& image, float left, float top, float right, float bottom, float rim,
                                     DrawList& out) {
    const Color color = image.GetColor();
    // A fully transparent image is dropped whole and not counted; its rim would be invisible too,
    // as the rim's alpha is multiplied by this one.
    if (!(color.a > 0.0f)) return;
    ++images;
    // A sprite replaces the shape: neither the outline nor the rounded corners apply to it.
    if (!image.GetSprite().empty()) {
        auto at = [&](float x, float y) { return ScreenVertex::At(x, y, color); };
        SpriteItem item;
        // The item borrows the string's address instead of copying it, so the string must outlive
        // the use of the list.
        item.sprite = &image.GetSprite();
        item.corners[0] = at(left, top);
        item.corners[1] = at(right, top);
        item.corners[2] = at(right, bottom);
        item.corners[3] = at(left, bottom);
        item.look = LookHash().Add(std::string_view(image.GetSprite())).Add(item.corners).Get();
        out.commands.push_back({Command::Kind::Sprite, static_cast<int>(out.sprites.size()), 1});
        out.sprites.push_back(item);
        return;
    }
    if (rim > 0.0f) {
        Color rimColor = image.GetOutlineColor();
        // The outline fades with its image: an outline alpha of 0.8 on an image at 0.5 is drawn at
        // 0.4.
        rimColor.a *= color.a;
        // The rim keeps the fill's corner radius plus its own width, so the band is even all round.
        const float cornerRadius = CornerRadius(image.GetShape(), right - left, bottom - top);
        // The rim is a whole larger shape, not a hollow band, so it has to be added before the
        // fill that covers its middle. A 200 by 80 rounded rectangle has radius 20; with a 4 px
        // rim the outer shape gets 24, where a quarter of its own 88 px height would give 22.
        AddShape(image.GetShape(), left - rim, top - rim, right + rim, bottom + rim,
                 cornerRadius > 0.0f ? cornerRadius + rim : 0.0f, rimColor, out);
    }
    AddShape(image.GetShape(), left, top, right, bottom, CornerRadius(image.GetShape(), right - left, bottom - top),
             color, out);
}

float CanvasGeometryBuilder::CornerRadius(Image::Shape shape, float width, float height) {
    switch (shape) {
        case Image::Shape::RoundedRectangle:
            return std::min(width, height) * kCornerShare;
        case Image::Shape::Pill:
            return std::min(width, height) * 0.5f;
        // Rectangles have square corners and circles ignore the radius.
        default:
            return 0.0f;
    }
}

void CanvasGeometryBuilder::AddShape(Image::Shape shape, float left, float top, float right, float bottom, float radius,
                                     Color color, DrawList& out) {
    const float width = right - left;
    const float height = bottom - top;
    const float cx = (left + right) * 0.5f;
    const float cy = (top + bottom) * 0.5f;
    const ScreenVertex centre = ScreenVertex::At(cx, cy, color);
    auto at = [&](float x, float y) { return ScreenVertex::At(x, y, color); };
    switch (shape) {
        case Image::Shape::Rectangle:
            AddTriangle(out, at(left, top), at(right, top), at(right, bottom));
            AddTriangle(out, at(left, top), at(right, bottom), at(left, bottom));
            return;
        case Image::Shape::Circle: {
            // Sized by the larger half-axis: a 100 by 60 ellipse has 50, hence 25 slices.
            const int n = EllipseSegments(std::max(width, height) * 0.5f);
            for (int k = 0; k < n; ++k) {
                const float a0 = 2.0f * Mathf::Pi * static_cast<float>(k) / static_cast<float>(n);
                const float a1 = 2.0f * Mathf::Pi * static_cast<float>(k + 1) / static_cast<float>(n);
                AddTriangle(out, centre, at(cx + 0.5f * width * std::cos(a0), cy - 0.5f * height * std::sin(a0)),
                            at(cx + 0.5f * width * std::cos(a1), cy - 0.5f * height * std::sin(a1)));
            }
            return;
        }
        case Image::Shape::RoundedRectangle:
        case Image::Shape::Pill: {
            // Keeps x0 <= x1 and y0 <= y1, so opposite corners cannot overlap.
            radius = std::min(radius, std::min(width, height) * 0.5f);
            // A cross of rectangles and a small fan in each corner rather than one fan from the
            // middle: a software rasteriser scans each triangle's bounding box, and the slivers of
            // a fan from the middle each span a quarter of the shape.
            const float x0 = left + radius;
            const float x1 = right - radius;
            const float y0 = top + radius;
            const float y1 = bottom - radius;
            const auto rectangle = [&](float l, float t, float r, float b) {
                // Skips empty pieces: a 200 by 80 pill has radius 40, so y0 equals y1 and both
                // side strips vanish.
                if (!(r > l && b > t)) return;
                AddTriangle(out, at(l, t), at(r, t), at(r, b));
                AddTriangle(out, at(l, t), at(r, b), at(l, b));
            };
            rectangle(x0, top, x1, bottom);
            rectangle(left, y0, x0, y1);
            rectangle(x1, y0, right, y1);
            // With square corners the first rectangle already covered everything.
            if (!(radius > 0.0f)) return;
            const int segments =
                QuarterSegments(radius, shape == Image::Shape::Pill ? 2 * kCornerSegments : kCornerSegments);
            // Corner centres, counter-clockwise on screen from the top-right one, and where each
            // arc starts and ends exactly, so the fans meet the rectangles edge to edge.
            const float ccx[4] = {x1, x0, x0, x1};
            const float ccy[4] = {y0, y0, y1, y1};
            const Vector2 starts[4] = {{right, y0}, {x0, top}, {left, y1}, {x1, bottom}};
            const Vector2 stops[4] = {{x1, top}, {left, y0}, {x0, bottom}, {right, y1}};
            for (int corner = 0; corner < 4; ++corner) {
                const ScreenVertex middle = at(ccx[corner], ccy[corner]);
                ScreenVertex previous = at(starts[corner].x, starts[corner].y);
                for (int k = 1; k <= segments; ++k) {
                    // Each corner spans its own quarter turn: corner 1 at k = 2 of 4 gives 135
                    // degrees, up and to the left, as the sine is subtracted from a y that runs
                    // down.
                    const float angle =
                        Mathf::Pi * 0.5f * (static_cast<float>(corner) + static_cast<float>(k) / segments);
                    // The last point is taken from the table because a float cosine of a quarter
                    // turn is not exactly zero and could leave a hairline gap.
                    const ScreenVertex rim = k == segments ? at(stops[corner].x, stops[corner].y)
                                                           : at(ccx[corner] + radius * std::cos(angle),
                                                                ccy[corner] - radius * std::sin(angle));
                    AddTriangle(out, middle, previous, rim);
                    previous = rim;
                }
            }
            return;
        }
    }
}

void CanvasGeometryBuilder::AddText(const Text& text, float left, float top, float right, float bottom,
                                    const CanvasSpace::Element& element, const Turn& turn, DrawList& out) {
    if (text.GetText().empty() || !(text.GetColor().a > 0.0f)) return;
    const float fontPixels = text.GetFontSize() * element.unitsToPixels.y;
    // Text under one pixel high is skipped, and so is a NaN size. A 24 unit font at 1.5 pixels per
    // unit passes as 36.
    if (!(fontPixels >= 1.0f)) return;
    ++texts;
    TextItem item;
    item.text = &text;
    // For a turned element this is still the upright rect. It was laid out round the turn's
    // centre, so x + width / 2 and y + height / 2 give that centre back and the item needs to
    // carry just the axes.
    item.x = left;
    item.y = top;
    item.width = right - left;
    item.height = bottom - top;
    item.fontPixels = fontPixels;
    const Vector2 scale = element.Scale();
    item.scaleX = scale.x;
    item.scaleY = scale.y;
    item.axisX = turn.axisX;
    item.axisY = turn.axisY;
    item.look = LookHash()
                    .Add(text)
                    .Add(item.x)
                    .Add(item.y)
                    .Add(item.width)
                    .Add(item.height)
                    .Add(item.fontPixels)
                    .Add(item.scaleX)
                    .Add(item.scaleY)
                    .Add(item.axisX)
                    .Add(item.axisY)
                    .Get();
    out.commands.push_back({Command::Kind::Text, static_cast<int>(out.texts.size()), 1});
    out.texts.push_back(item);
}

}  // namespace Platform
