/*
 * Animates a pooled label and returns it to the pools from the last step of a sequence. Each
 * animation sets its own starting scale and opacity, so the zero fade a finished run leaves behind
 * does not carry over.
 */
#include "screens/InfoText.h"

#include "framework/pool/PoolsManager.h"

#include "platform/ui/Text.h"

#include <stdexcept>

namespace Velomire {

using Platform::Ease;
using Quarnix::Pool::PoolsManager;

void InfoText::OnCreate() {
    textComponent = GetComponent<Platform::Text>();
    if (!textComponent) {
        throw std::logic_error("The InfoText on '" + GetObject().GetName() + "' needs a Text on the same object.");
    }
}

void InfoText::SetText(const std::string& text) { textComponent->SetText(text); }

void InfoText::AnimateScaleFade() {
    SetScale(0.0f);
    SetFade(1.0f);
    Sequence({Scale(1.0f, 0.3f).SetEase(Ease::OutBack), Delay(0.7f), Fade(0.0f, 0.2f).SetEase(Ease::InSine),
              OnFinish([this] { PoolsManager::ReturnElement(this); })});
}

void InfoText::AnimateTranslateFade() {
    SetScale(1.0f);
    SetFade(1.0f);
    Sequence({MoveAnchored(GetAnchoredPosition() + TranslateOffset, 0.8f).SetEase(Ease::OutSine)});
    // A second sequence beside the rise: 0.7 s of delay plus 0.1 s of fade end together with the
    // 0.8 s move.
    Sequence(
        {Delay(0.7f), Fade(0.0f, 0.1f).SetEase(Ease::InSine), OnFinish([this] { PoolsManager::ReturnElement(this); })});
}

}  // namespace Velomire
