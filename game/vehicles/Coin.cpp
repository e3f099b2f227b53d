/*
 * Takes a coin off the track when a Character touches it and builds the template coins are made
 * from. The template adds the collider before calling OnValidate, because that call needs one in
 * place to turn into a trigger. A touch is announced through events first and ends with the coin
 * going back to its pool.
 */
#include "game/vehicles/Coin.h"

#include "game/vehicles/Character.h"

#include "framework/events/Events.h"
#include "framework/pool/PoolsManager.h"
#include "framework/utils/Rotator.h"

#include "platform/engine/Prefab.h"
#include "platform/engine/SceneObject.h"
#include "platform/physics/Collider3D.h"
#include "platform/physics/SphereCollider3D.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"

namespace Velomire {

using Quarnix::Events;

void Coin::OnValidate() { SetColliderTrigger(true); }

void Coin::OnTriggerEnter(Platform::Collider3D& other) {
    // Two wheels may reach the coin in the same step; only the first takes it.
    if (!GetObject().IsActiveInHierarchy()) return;
    if (!other.GetObject().GetComponent<Character>()) return;
    // Listeners receive the coin while it is still out of the pool, so this call must stay ahead
    // of ReturnElement.
    Events::CoinPickUp.Call(this);
    Events::RequestContiniousRigidVibration.Call();
    Quarnix::Pool::PoolsManager::ReturnElement(this);
}

std::shared_ptr<Platform::Prefab> MakeCoinPrefab() {
    // Every coin draws the same disc with the same gold; copies share them.
    auto mesh = std::make_shared<Platform::Mesh>(Platform::MeshBuilder::Cylinder(0.35f, 0.08f, 24, "Coin"));
    auto material = std::make_shared<Platform::Material>("Coin", Platform::Color(1.0f, 0.78f, 0.1f, 1.0f));
    // Captured by value, so the template keeps the shared mesh and material alive after this
    // function returns.
    return std::make_shared<Platform::Prefab>(Coin::PrefabName, [mesh, material](Platform::SceneObject& root) {
        Coin& coin = root.AddComponent<Coin>();
        Platform::SphereCollider3D::Def volume;
        volume.radius = 0.5f;
        root.AddComponent<Platform::SphereCollider3D>(volume);
        coin.OnValidate();

        Platform::SceneObject& disc = root.GetScene().CreateObject("Disc", &root);
        disc.AddComponent<Platform::MeshRenderer>(mesh, material);
        // The rotator sits on the child, so the root keeps the rotation its spawner gave it.
        auto& spin = disc.AddComponent<Quarnix::Utils::Rotator>();
        spin.isLocal = true;
        spin.angularVelocity = {0.0f, 180.0f, 0.0f};
    });
}

}  // namespace Velomire
