/*
 * Creates interface objects and gives them rectangles, images and labels with the settings the
 * screens share. Rect creates an object and leaves the placing to SetRect, which also works alone
 * on objects that exist already, while Fill sets up its own stretched rectangle. The helpers keep
 * no state; each returned reference lets the caller adjust the result further.
 */
#include "screens/ScreenLayout.h"

#include "platform/engine/Layers.h"
#include "platform/engine/Scene.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace Velomire::UI {

Platform::SceneObject& ScreenLayout::Rect(Platform::Scene& scene, Platform::SceneObject& parent, std::string name,
                                          const Place& place) {
    Platform::SceneObject& object = scene.CreateObject(std::move(name), &parent);
    SetRect(object, place);
    return object;
}

Platform::SceneObject& ScreenLayout::Fill(Platform::Scene& scene, Platform::SceneObject& parent, std::string name) {
    Platform::SceneObject& object = scene.CreateObject(std::move(name), &parent);
    object.SetLayer(Platform::Layers::UI);
    auto& rect = object.AddComponent<Platform::RectTransform>();
    // Anchors on opposite corners tie the rectangle to the parent's edges, so a size delta of zero
    // leaves no margin and it follows the parent's size.
    rect.anchorMin = {0.0f, 0.0f};
    rect.anchorMax = {1.0f, 1.0f};
    rect.SetSizeDelta({0.0f, 0.0f});
    return object;
}

void ScreenLayout::SetRect(Platform::SceneObject& object, const Place& place) {
    object.SetLayer(Platform::Layers::UI);
    // An object that already has a rectangle keeps it and is only moved, so calling this twice
    // does not add a second one.
    auto* rect = object.GetComponent<Platform::RectTransform>();
    if (!rect) rect = &object.AddComponent<Platform::RectTransform>();
    // Equal anchors make the size delta the plain size: 70 by 70 stays 70 by 70 whatever the
    // parent measures.
    rect->anchorMin = rect->anchorMax = place.anchor;
    rect->pivot = place.pivot;
    rect->SetAnchoredPosition(place.position);
    rect->SetSizeDelta(place.size);
}

Platform::Image& ScreenLayout::AddImage(Platform::SceneObject& object, Platform::Color colour,
                                        Platform::Image::Shape shape, bool raycastTarget) {
    auto& image = object.AddComponent<Platform::Image>();
    image.SetColor(colour);
    image.SetShape(shape);
    image.SetRaycastTarget(raycastTarget);
    return image;
}

Platform::Text& ScreenLayout::AddLabel(Platform::SceneObject& object, std::string text, float fontSize,
                                       Platform::Color colour, bool bold) {
    auto& label = object.AddComponent<Platform::Text>();
    label.SetText(std::move(text));
    label.SetFontSize(fontSize);
    label.SetColor(colour);
    label.SetBold(bold);
    label.SetAlignment(Platform::TextAlignment::MiddleCenter);
    label.SetRaycastTarget(false);
    return label;
}

}  // namespace Velomire::UI
