/*
 * Swaps the target's sprite directly on press and release, with no sequence to start or kill.
 */
#include "framework/ui/ButtonImage.h"

#include "platform/ui/Image.h"

namespace Quarnix::UI {

void ButtonImage::OnCreate() {
    BaseButton::OnCreate();
    target->SetSprite(normalImage);
}

void ButtonImage::AnimatePress() { target->SetSprite(pressedImage); }
void ButtonImage::AnimateUnpress() { target->SetSprite(normalImage); }

}  // namespace Quarnix::UI
