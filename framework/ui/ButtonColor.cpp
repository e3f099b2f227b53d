/*
 * Tints the target between a pressed colour and the colour captured at creation, replacing any
 * running sequence at each change.
 */
#include "framework/ui/ButtonColor.h"

#include "platform/ui/Image.h"

namespace Quarnix::UI {

namespace {

constexpr float kTintTime = 0.2f;

}  // namespace

void ButtonColor::OnCreate() {
    // Must come first: it throws when target is null, before the next line dereferences it.
    BaseButton::OnCreate();
    normalColor = target->GetColor();
}

void ButtonColor::OnEnable() { target->SetColor(normalColor); }

void ButtonColor::AnimatePress() {
    KillSequences(false);
    Sequence({TargetColor(pressedColor, kTintTime)});
}

void ButtonColor::AnimateUnpress() {
    KillSequences(false);
    Sequence({TargetColor(normalColor, kTintTime)});
}

}  // namespace Quarnix::UI
