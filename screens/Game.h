#pragma once

#include "framework/ui/CanvasElement.h"

#include "platform/engine/Vector3.h"

namespace Velomire::UI {

/// The in-game screen, shown while the race runs. It can float a "+1" over a world point.
class Game : public Quarnix::UI::CanvasElement {
public:
    /// GameStarted shows; GameLosed, GameSucceed and PreReset hide.
    void Subscribe() override;
    void Unsubscribe() override;

private:
    /// A pooled InfoText saying "+1", placed over `position` (a world point) and lifted away.
    /// No event of this game asks for it.
    void AnimatePickUp(Platform::Vector3 position);
};

}  // namespace Velomire::UI
