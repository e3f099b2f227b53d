/*
 * Turns pointer events into clicks and press feedback, and runs the entrance animations. Creation
 * finds the hit image and splits hit-taking from drawing between two images; after that the hit
 * image's raycast flag is the only record of whether the button is interactable. The tween
 * builders only return tweens, which play once a caller puts them in a sequence.
 */
#include "framework/ui/BaseButton.h"

#include "platform/tween/TweenEngine.h"
#include "platform/ui/Image.h"

#include <stdexcept>
#include <string>

namespace Quarnix::UI {

void BaseButton::OnCreate() {
    image = GetComponent<Platform::Image>();
    if (!image) {
        throw std::logic_error("The button '" + GetObject().GetName() +
                               "' needs an Image on its own object as its hit area.");
    }
    if (!target) {
        throw std::logic_error("The button '" + GetObject().GetName() + "' has no target image to animate.");
    }
    // The target must be a different image from the hit image: if both were the same, the second
    // call would switch the hit area off.
    image->SetRaycastTarget(true);
    target->SetRaycastTarget(false);
}

void BaseButton::OnPointerClick(const Platform::PointerEventData&) { onClick.Invoke(); }
void BaseButton::OnPointerDown(const Platform::PointerEventData&) { AnimatePress(); }
void BaseButton::OnPointerUp(const Platform::PointerEventData&) { AnimateUnpress(); }

bool BaseButton::IsInteractable() const { return image && image->IsRaycastTarget(); }

void BaseButton::SetIsInteractable(bool isInteractable) {
    // Looks the image up here as well, so the flag can be set before OnCreate has run.
    if (!image) image = GetComponent<Platform::Image>();
    if (image) image->SetRaycastTarget(isInteractable);
}

void BaseButton::AnimateFadeShow(float delay, float showTime) {
    Platform::Image* visual = target;
    ShowAnimationUtil(
        [visual] {
            Platform::Color c = visual->GetColor();
            c.a = 0.0f;
            visual->SetColor(c);
        },
        TargetFade(1.0f, showTime).SetEase(Platform::Ease::InSine), delay);
}

void BaseButton::AnimateScaleShow(float delay, float showTime) {
    Platform::Image* visual = target;
    ShowAnimationUtil(
        [visual] {
            visual->GetTransform().SetLocalScale({0.0f, 0.0f, 0.0f});
        },
        TargetScale(1.0f, showTime).SetEase(Platform::Ease::OutBack), delay);
}

// The preparation runs ahead of the delay, so the target is already invisible or at zero scale
// while it waits. Killing the old sequences first keeps an earlier entrance from finishing inside
// this one.
void BaseButton::ShowAnimationUtil(const std::function<void()>& preparation, Platform::Tween tween, float delay) {
    KillSequences(false);
    SetIsInteractable(false);
    if (preparation) preparation();
    Sequence({Delay(delay), tween, OnFinish([this] { SetIsInteractable(true); })});
}

Platform::Tween BaseButton::TargetColor(Platform::Color colour, float d) {
    Platform::Image* visual = target;
    return Tweens()
        .To([visual] { return visual->GetColor(); }, [visual](Platform::Color c) { visual->SetColor(c); }, colour, d)
        .SetTarget(visual);
}

Platform::Tween BaseButton::TargetFade(float alpha, float d) {
    Platform::Image* visual = target;
    return Tweens()
        .To([visual] { return visual->GetColor().a; },
            [visual](float a) {
                // Rereads the colour at every step, so changes made to red, green and blue
                // meanwhile survive.
                Platform::Color c = visual->GetColor();
                c.a = a;
                visual->SetColor(c);
            },
            alpha, d)
        .SetTarget(visual);
}

Platform::Tween BaseButton::TargetScale(float scale, float d) {
    Platform::Transform* t = &target->GetTransform();
    return Tweens()
        .To([t] { return t->GetLocalScale(); }, [t](Platform::Vector3 s) { t->SetLocalScale(s); },
            Platform::Vector3{scale, scale, scale}, d)
        .SetTarget(t);
}

}  // namespace Quarnix::UI
