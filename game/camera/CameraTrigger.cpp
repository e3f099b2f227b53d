#include "game/camera/CameraTrigger.h"

#include "game/camera/MainCamera.h"

#include "framework/events/Events.h"

namespace Velomire {

using Quarnix::Callback;
using Quarnix::Events;

void CameraTrigger::OnCreate() { Events::Reset += Callback<>::Bind<&CameraTrigger::OnReset>(this); }

void CameraTrigger::OnDestroy() { Events::Reset -= Callback<>::Bind<&CameraTrigger::OnReset>(this); }

void CameraTrigger::OnTriggerEnter2D(Platform::Collider2D&) {
    if (isEntered) return;
    isEntered = true;
    // The other wheel still crosses framing places after the player has finished; the finish
    // framing stays.
    if (MainCamera* camera = MainCamera::GetInstance(); camera && !camera->IsFinishFramed())
        camera->ChangeState(cameraState);
}

void CameraTrigger::OnReset() { isEntered = false; }

}  // namespace Velomire
