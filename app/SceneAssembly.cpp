#include "app/SceneAssembly.h"

#include "platform/engine/Resources.h"
#include "platform/engine/Scene.h"
#include "platform/physics/PhysicsWorld2D.h"
#include "platform/physics/TriggerSystem3D.h"
#include "platform/tween/TweenSystem.h"

namespace Velomire::App {

void AddStandardSystems(Platform::Scene& scene) {
    scene.AddSystem<Platform::TweenSystem>();
    scene.AddSystem<Platform::PhysicsWorld2D>();
    scene.AddSystem<Platform::TriggerSystem3D>();
}

void RegisterContentKinds(Platform::Resources&) {}

void AssembleGameScene(Platform::Scene&) {}

}  // namespace Velomire::App
