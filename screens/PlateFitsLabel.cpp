/*
 * Measures a label and fits its font size and its plate's width to the text, once at creation and
 * again in the late update when the label's revision has changed.
 */
#include "screens/PlateFitsLabel.h"

#include "platform/engine/SceneObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextLayout.h"

#include <algorithm>
#include <stdexcept>

namespace Velomire::UI {

void PlateFitsLabel::OnCreate() {
    rect = GetObject().GetComponent<Platform::RectTransform>();
    if (!rect || !label) {
        throw std::logic_error("PlateFitsLabel on '" + GetObject().GetName() +
                               "' needs a RectTransform on its object and a label to fit.");
    }
    fullFontSize = label->GetFontSize();
    Fit();
}

void PlateFitsLabel::OnLateUpdate() {
    if (!fitted || label->GetRevision() != fittedRevision) Fit();
}

void PlateFitsLabel::Fit() {
    const float room = maxWidth - padding;
    // Measured at the full size, so a label shrunk for a long text grows back for a short one.
    const float wanted = Platform::TextLayout::Measure(label->GetText(), fullFontSize, label->IsBold()).x;
    // With room 152, full size 56 and a wanted width of 190, the font becomes 56 * 152 / 190 =
    // 44.8.
    const float fontSize = wanted > room && wanted > 0.0f ? fullFontSize * room / wanted : fullFontSize;
    if (label->GetFontSize() != fontSize) label->SetFontSize(fontSize);
    const float width = std::clamp(Platform::TextLayout::GetPreferredWidth(*label) + padding, minWidth, maxWidth);
    Platform::Vector2 size = rect->GetSizeDelta();
    size.x = width;
    rect->SetSizeDelta(size);
    fittedRevision = label->GetRevision();
    fitted = true;
}

}  // namespace Velomire::UI
