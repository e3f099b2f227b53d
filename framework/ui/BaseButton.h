#pragma once

#include "framework/core/Base.h"

#include "platform/tween/Tween.h"
#include "platform/ui/ClickActions.h"
#include "platform/ui/IPointerClickHandler.h"
#include "platform/ui/IPointerDownHandler.h"
#include "platform/ui/IPointerUpHandler.h"
#include "platform/ui/PointerEventData.h"

#include <functional>

namespace Platform {
class Image;
}

namespace Quarnix::UI {

/// A pressable button. The image on its own object is the hit area, and that image's
/// raycast-target flag is the button's interactable state: a button that is not interactable
/// gets no pointer notifications at all, so it neither animates nor clicks. The visual that
/// the press and entrance animations change is `target`, which never takes hits itself.
/// Variants supply the press feedback (ButtonColor, ButtonImage, ButtonScale).
class BaseButton : public Core::Base,
                   public Platform::IPointerDownHandler,
                   public Platform::IPointerUpHandler,
                   public Platform::IPointerClickHandler {
public:
    /// The visual the press and entrance animations change. Set in the scene; required.
    Platform::Image* target = nullptr;
    /// The handlers bound to the button in the scene, invoked on click.
    Platform::ClickActions onClick;

    /// Invokes onClick. The pointer data is not read.
    void OnPointerClick(const Platform::PointerEventData& eventData) override;
    /// Runs the press feedback.
    void OnPointerDown(const Platform::PointerEventData& eventData) override;
    /// Runs the release feedback.
    void OnPointerUp(const Platform::PointerEventData& eventData) override;
    /// Entrance: the target's alpha from 0 to 1 over showTime seconds (InSine) after `delay`
    /// seconds; not pressable from the call until the end.
    virtual void AnimateFadeShow(float delay, float showTime);
    /// Entrance: the target's scale from 0 to 1 over showTime seconds (OutBack) after `delay`
    /// seconds; not pressable from the call until the end.
    virtual void AnimateScaleShow(float delay, float showTime);

    /// The hit image's raycast-target flag. False before the button is created.
    bool IsInteractable() const;
    /// Sets the hit image's raycast-target flag.
    void SetIsInteractable(bool isInteractable);

    /// The hit area: the image on the button's own object, found when it is created.
    Platform::Image* GetImage() const { return image; }

protected:
    /// Finds the hit image and makes it take hits while the target takes none. A button without
    /// an image on its object or without a target is a set-up error (std::logic_error).
    void OnCreate() override;

    /// The feedback of a press.
    virtual void AnimatePress() = 0;
    /// The feedback of a release.
    virtual void AnimateUnpress() = 0;

    /// A tween of the target's colour (all channels) to `colour` over d seconds.
    Platform::Tween TargetColor(Platform::Color colour, float d);
    /// A tween of the target's alpha to `alpha` over d seconds, keeping red, green and blue.
    Platform::Tween TargetFade(float alpha, float d);
    /// A tween of the target's uniform local scale to `scale` over d seconds.
    Platform::Tween TargetScale(float scale, float d);

private:
    /// Kills the button's sequences, makes it non-interactable, runs `preparation`, then one
    /// sequence: wait `delay`, play `tween`, make it interactable again.
    void ShowAnimationUtil(const std::function<void()>& preparation, Platform::Tween tween, float delay);

    Platform::Image* image = nullptr;
};

}  // namespace Quarnix::UI
