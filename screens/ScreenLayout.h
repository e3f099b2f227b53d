#pragma once

#include "platform/engine/Color.h"
#include "platform/engine/Vector2.h"
#include "platform/ui/Image.h"

#include <string>

namespace Platform {
class Scene;
class SceneObject;
class Text;
}  // namespace Platform

namespace Velomire::UI {

/// Small builders for interface objects, the way an editor lays them out: every object on the
/// "UI" layer (so its animations run on real time), with a rectangle placed by anchor, pivot,
/// anchored position and size in canvas units. Images and labels take no presses unless asked,
/// so that presses fall through to the touchpad below.
class ScreenLayout {
public:
    /// Where a rectangle goes inside its parent's rectangle.
    struct Place {
        /// One point of the parent rectangle, 0..1 (both anchors equal). (0.5, 1) is the top centre.
        Platform::Vector2 anchor{0.5f, 0.5f};
        /// The rectangle's own reference point, 0..1 of its size.
        Platform::Vector2 pivot{0.5f, 0.5f};
        /// The pivot's offset from the anchor, canvas units.
        Platform::Vector2 position;
        /// Width and height, canvas units.
        Platform::Vector2 size{100.0f, 100.0f};
    };

    ScreenLayout() = delete;

    /// A new object under `parent` with a rectangle at `place`.
    static Platform::SceneObject& Rect(Platform::Scene& scene, Platform::SceneObject& parent, std::string name,
                                       const Place& place);
    /// A new object under `parent` whose rectangle fills the parent's.
    static Platform::SceneObject& Fill(Platform::Scene& scene, Platform::SceneObject& parent, std::string name);
    /// Puts a rectangle at `place` on an existing object (a template's root) and moves it to "UI".
    static void SetRect(Platform::SceneObject& object, const Place& place);
    /// An image of `colour` and `shape` on `object`; it takes presses only with `raycastTarget`.
    static Platform::Image& AddImage(Platform::SceneObject& object, Platform::Color colour,
                                     Platform::Image::Shape shape = Platform::Image::Shape::Rectangle,
                                     bool raycastTarget = false);
    /// A centred label on `object`, `fontSize` canvas units high.
    static Platform::Text& AddLabel(Platform::SceneObject& object, std::string text, float fontSize,
                                    Platform::Color colour, bool bold = true);
};

}  // namespace Velomire::UI
