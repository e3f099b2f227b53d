/*
 * Finds the label on its own object once, caches it, and routes text changes and tween building
 * through that lookup. The tween methods return tweens whose setters write straight to the label,
 * so nothing is animated until the caller plays them.
 */
#include "framework/ui/BaseText.h"

#include "platform/tween/TweenEngine.h"
#include "platform/ui/RichText.h"
#include "platform/ui/Text.h"

#include <cmath>
#include <memory>
#include <stdexcept>

namespace Quarnix::UI {

void BaseText::OnCreate() { textComponent = GetComponent<Platform::Text>(); }

Platform::Text* BaseText::GetTextComponent() {
    if (!textComponent) textComponent = GetComponent<Platform::Text>();
    if (!textComponent) {
        throw std::logic_error("BaseText on '" + GetObject().GetName() + "' needs a Text on the same object.");
    }
    return textComponent;
}

void BaseText::SetText(const std::string& text) { GetTextComponent()->SetText(text); }

// std::to_string yields a std::string, so this reaches the other overload, and a subclass
// overriding that one handles numbers too.
void BaseText::SetText(int text) { SetText(std::to_string(text)); }

Platform::Tween BaseText::TweenColor(Platform::Color to, float duration) {
    Platform::Text* label = GetTextComponent();
    return Tweens()
        .To([label] { return label->GetColor(); }, [label](Platform::Color c) { label->SetColor(c); }, to, duration)
        .SetTarget(label);
}

Platform::Tween BaseText::TweenFade(float to, float duration) {
    Platform::Text* label = GetTextComponent();
    return Tweens()
        .To([label] { return label->GetColor().a; },
            [label](float a) {
                Platform::Color c = label->GetColor();
                c.a = a;
                label->SetColor(c);
            },
            to, duration)
        .SetTarget(label);
}

Platform::Tween BaseText::TweenText(const std::string& to, float duration) {
    struct Writing {
        Platform::Text* label;
        // A copy, because the caller's string may be gone by the time the tween runs.
        std::string to;
        int visible;
        // Starts at -1, which differs from a count of 0, so a first step at progress 0 still
        // writes and clears the old text.
        int shown;
    };
    auto writing =
        std::make_shared<Writing>(Writing{GetTextComponent(), to, Platform::RichText::CountVisibleCharacters(to), -1});
    // The tween runs a progress from 0 to 1; the label is written only when the number of
    // characters shown changes, so a renderer re-rasterises once per new character.
    return Tweens()
        .To([] { return 0.0f; },
            [writing](float progress) {
                // Halves round away from zero: with 5 visible characters, progress 0.5 gives 2.5
                // and shows 3.
                const int count = static_cast<int>(std::lround(progress * static_cast<float>(writing->visible)));
                if (count == writing->shown) return;
                writing->shown = count;
                writing->label->SetText(Platform::RichText::Prefix(writing->to, count));
            },
            1.0f, duration)
        .SetTarget(writing->label);
}

}  // namespace Quarnix::UI
