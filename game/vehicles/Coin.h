#pragma once

#include "framework/pool/PoolableElement.h"

#include <memory>

namespace Platform {
class Prefab;
}

namespace Velomire {

/// A pooled coin on the track: a 3D trigger volume that any object carrying a Character and a 3D
/// collider collects by passing through it. Worth one coin.
class Coin : public Quarnix::Pool::PoolableElement {
public:
    /// Name of the coin template, "Coin".
    static constexpr const char* PrefabName = "Coin";

    /// The authoring step: makes the 3D collider on this object a trigger.
    void OnValidate();

protected:
    void OnTriggerEnter(Platform::Collider3D& other) override;
};

/// The coin template: a Coin with a trigger SphereCollider3D (radius 0.5) and a small gold disc
/// spinning about the vertical axis. The lead adds it to the scene's resources.
std::shared_ptr<Platform::Prefab> MakeCoinPrefab();

}  // namespace Velomire
