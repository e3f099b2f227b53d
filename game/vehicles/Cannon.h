#pragma once

#include "platform/engine/Component.h"

namespace Platform {
class ParticleSystem;
}

namespace Velomire {

/// The finish line's celebration: plays its particle effect when the player reaches the finish
/// and stops emitting at every Reset.
class Cannon : public Platform::Component {
protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    void OnReset();
    void OnPlayerReachedFinish();

    Platform::ParticleSystem* particle = nullptr;
};

}  // namespace Velomire
