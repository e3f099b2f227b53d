/*
 * Eases its object towards the target on physics steps and jumps to the player after a reset, so
 * the camera does not glide back across the track.
 */
#include "game/camera/CameraFollow.h"

#include "game/vehicles/Character.h"
#include "game/vehicles/PlayerManager.h"

#include "framework/events/Events.h"

#include "platform/engine/Mathf.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Transform.h"

namespace Velomire {

using Quarnix::Callback;
using Quarnix::Events;

void CameraFollow::OnCreate() { Events::PostReset += Callback<>::Bind<&CameraFollow::OnPostReset>(this); }

// Must bind the same method and object as OnCreate, or the event would go on calling a destroyed
// component.
void CameraFollow::OnDestroy() { Events::PostReset -= Callback<>::Bind<&CameraFollow::OnPostReset>(this); }

void CameraFollow::OnFixedUpdate() {
    if (!target) return;
    const float step = GetScene().GetTime().fixedDeltaTime;
    const Platform::Vector3 from = GetTransform().GetPosition();
    const Platform::Vector3 to = target->GetPosition();
    // Starts from the current position, so the steps shrink: at rate 10 and 0.02 s, a gap of 5
    // becomes 4, then 3.2.
    GetTransform().SetPosition({Platform::Mathf::Lerp(from.x, to.x, lerpX * step),
                                Platform::Mathf::Lerp(from.y, to.y, lerpY * step),
                                Platform::Mathf::Lerp(from.z, to.z, lerpZ * step)});
}

void CameraFollow::OnPostReset() {
    // Asks for the current player instead of using `target`; without a player the object stays
    // where it is.
    if (Character* player = PlayerManager::GetPlayer()) GetTransform().SetPosition(player->GetPosition());
}

}  // namespace Velomire
