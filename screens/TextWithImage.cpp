/*
 * Centres an icon and label as one row from their measured widths.
 */
#include "screens/TextWithImage.h"

#include "framework/ui/BaseText.h"

#include "platform/ui/TextLayout.h"

namespace Velomire::UI {

void TextWithImage::SetText(const std::string& value) {
    text->SetText(value);
    const float w = Platform::TextLayout::GetPreferredWidth(*text->GetTextComponent());
    const float iw = image->GetWidth();
    const float d = distanceBetween;
    // Widths 40 and 100 with gap 20 span 160: icon at -60, label at 30, edges at ±80.
    const float imageX = iw / 2.0f - (w + d + iw) / 2.0f;
    image->SetAnchoredPositionX(imageX);
    text->SetAnchoredPositionX(imageX + iw / 2.0f + d + w / 2.0f);
}

}  // namespace Velomire::UI
