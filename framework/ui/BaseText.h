#pragma once

#include "framework/core/Base.h"

#include "platform/engine/Color.h"
#include "platform/tween/Tween.h"

#include <string>

namespace Platform {
class Text;
}

namespace Quarnix::UI {

/// Wraps the text label on its own object: setting its text and tweening its colour, alpha and
/// text. Tweens are returned unregistered, for the caller's Sequence.
class BaseText : public Core::Base {
public:
    /// The label, found when the component is created (or on first use, if that comes earlier).
    /// An object without a Text is a set-up error (std::logic_error naming it).
    virtual Platform::Text* GetTextComponent();
    /// Sets the label's text.
    virtual void SetText(const std::string& text);
    /// Sets the label's text to the plain decimal form of `text`: 3 → "3", -12 → "-12".
    virtual void SetText(int text);
    /// A tween of the label's colour to `to` over `duration` seconds.
    virtual Platform::Tween TweenColor(Platform::Color to, float duration);
    /// A tween of the label's alpha to `to` (0..1) over `duration` seconds, keeping red, green and blue.
    virtual Platform::Tween TweenFade(float to, float duration);
    /// A tween that writes `to` in progressively over `duration` seconds: at progress p (after the
    /// tween's easing) the label shows the first round(p × n) of the n characters that show on
    /// screen, markup kept around them and closed at the cut (see Platform::RichText::Prefix); no
    /// scrambling characters. The old text is gone from the first step.
    virtual Platform::Tween TweenText(const std::string& to, float duration);

protected:
    /// Finds the label.
    void OnCreate() override;

private:
    Platform::Text* textComponent = nullptr;
};

}  // namespace Quarnix::UI
