#pragma once

namespace Platform {
class Scene;
class Resources;
}  // namespace Platform

namespace Velomire::App {

/// Adds the scene systems every game scene runs on: tweens first (so physics-clock tweens move
/// before the world steps), then the 2D physics world and the 3D trigger volumes.
void AddStandardSystems(Platform::Scene& scene);
/// Registers the readers of every content kind the game loads from its asset folder.
void RegisterContentKinds(Platform::Resources& resources);
/// Creates the game scene's objects and components (the part an editor would have saved).
void AssembleGameScene(Platform::Scene& scene);

}  // namespace Velomire::App
