#pragma once

#include "platform/engine/Color.h"
#include "platform/engine/SceneObject.h"

namespace Platform {

/// Something drawn on a canvas with a tint colour: an image or a text label.
class Graphic : public Component {
public:
    Color GetColor() const { return color; }
    void SetColor(Color c) { color = c; }
    /// Whether a pointer over this graphic hits it (and so reaches the handlers above it).
    bool IsRaycastTarget() const { return raycastTarget; }
    void SetRaycastTarget(bool value) { raycastTarget = value; }

private:
    Color color = Color::White();
    bool raycastTarget = true;
};

}  // namespace Platform
