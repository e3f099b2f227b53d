/*
 * Starts and stops a particle effect from two game-wide events: the player reaching the finish
 * plays it, a reset stops it. The effect is looked up once at creation, and both handlers do
 * nothing when it is absent.
 */
#include "game/vehicles/Cannon.h"

#include "framework/events/Events.h"

#include "platform/engine/Errors.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/ParticleSystem.h"

namespace Velomire {

using Quarnix::Callback;
using Quarnix::Events;

void Cannon::OnCreate() {
    particle = GetComponent<Platform::ParticleSystem>();
    if (!particle) {
        Platform::Refuse("Cannon on '" + GetObject().GetName() + "'",
                         "it needs a ParticleSystem on its own object; the finish will not be celebrated.");
    }
    // Subscribed even without a particle system, so OnDestroy can remove both handlers
    // unconditionally.
    Events::Reset += Callback<>::Bind<&Cannon::OnReset>(this);
    Events::PlayerReachedFinish += Callback<>::Bind<&Cannon::OnPlayerReachedFinish>(this);
}

void Cannon::OnDestroy() {
    Events::Reset -= Callback<>::Bind<&Cannon::OnReset>(this);
    Events::PlayerReachedFinish -= Callback<>::Bind<&Cannon::OnPlayerReachedFinish>(this);
}

void Cannon::OnReset() {
    if (particle) particle->Stop();
}

void Cannon::OnPlayerReachedFinish() {
    if (particle) particle->Play();
}

}  // namespace Velomire
