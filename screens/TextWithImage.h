#pragma once

#include "framework/core/Base.h"

#include <string>

namespace Quarnix::UI {
class BaseText;
}

namespace Velomire::UI {

/// An icon and a label side by side, the row centred on this object: icon on the left, then
/// `distanceBetween`, then the label. Both are placed by their centres (anchored x from the
/// holder's centre), so the row stays centred however wide the text grows.
class TextWithImage : public Quarnix::Core::Base {
public:
    /// The label, right of the icon.
    Quarnix::UI::BaseText* text = nullptr;
    /// The icon, left of the label; a Base on an object with a rectangle.
    Quarnix::Core::Base* image = nullptr;
    /// Gap between the icon's right edge and the label's left edge, canvas units. Usually 20.
    float distanceBetween = 0.0f;

    /// Sets the label and lays out the row.
    void SetText(const std::string& value);
};

}  // namespace Velomire::UI
