#pragma once

#include "platform/engine/Component.h"

namespace Platform {
class RectTransform;
class Text;
}  // namespace Platform

namespace Velomire::UI {

/// Keeps a plate (the rect on the same object) as wide as the label it carries: the label's
/// preferred width plus `padding`, never narrower than `minWidth`. Past `maxWidth` the plate stops
/// growing and the label's font shrinks instead, so "LEVEL 1000" or a four-digit badge stays
/// inside its plate. Runs after every frame step in which the label's text changed, before the
/// frame is drawn.
class PlateFitsLabel : public Platform::Component {
public:
    /// The label inside the plate; its font size when the plate is made is the size it returns to.
    Platform::Text* label = nullptr;
    /// Canvas units between the text and the plate's edges, both sides together. Usually 60-120.
    float padding = 0.0f;
    /// Narrowest plate, canvas units.
    float minWidth = 0.0f;
    /// Widest plate, canvas units.
    float maxWidth = 0.0f;

    /// Sizes plate and font for the label's current text now.
    void Fit();

protected:
    void OnCreate() override;
    void OnLateUpdate() override;

private:
    Platform::RectTransform* rect = nullptr;
    float fullFontSize = 0.0f;
    unsigned fittedRevision = 0;
    bool fitted = false;
};

}  // namespace Velomire::UI
