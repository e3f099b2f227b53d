/*
 * Plays a result screen's entrance in two steps: StartShowing hides the parts and schedules the
 * button, then FinishShowing brings in the rest.
 */
#include "screens/ResultScreenAnimation.h"

#include "screens/TextWithImage.h"

#include "game/economy/CoinsManager.h"

#include "framework/core/Base.h"
#include "framework/ui/BaseText.h"
#include "framework/ui/ButtonColor.h"

#include <string>

namespace Velomire::UI {

using Platform::Ease;

void ResultScreenAnimation::StartShowing(const Parts& parts, float showTime) {
    parts.background->SetFade(0.0f);
    parts.title->SetScale(0.0f);
    parts.infoHolder->SetScale(0.0f);
    // Counted from the start of showing, hence the added showTime: with 0.3 s the button grows
    // from 1.1 s to 1.4 s.
    parts.nextButton->AnimateScaleShow(showTime + ButtonDelay, ButtonTime);
}

void ResultScreenAnimation::FinishShowing(const Parts& parts) {
    Quarnix::Core::Base* background = parts.background;
    background->Sequence({background->Fade(0.5f, 0.3f).SetEase(Ease::InSine)});

    Quarnix::UI::BaseText* title = parts.title;
    // The title starts as the dimming ends at 0.3 s; the coin line overlaps it from 0.5 s and ends
    // at 0.8 s, when the button begins.
    title->Sequence({title->Delay(0.3f), title->Scale(1.0f, 0.4f).SetEase(Ease::OutBack)});

    parts.coinsCountText->SetText("x" + std::to_string(CoinsManager::GetCoinsCountOnLevel()));
    Quarnix::Core::Base* holder = parts.infoHolder;
    holder->Sequence({holder->Delay(0.5f), holder->Scale(1.0f, 0.3f).SetEase(Ease::OutBack)});
}

}  // namespace Velomire::UI
