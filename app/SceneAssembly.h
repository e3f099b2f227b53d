#pragma once

namespace Platform {
class Scene;
class Resources;
struct ContentProblems;
}  // namespace Platform

namespace Velomire::App {

/// Adds the scene systems every game scene runs on: tweens first (so physics-clock tweens move
/// before the world steps), then the 2D physics world and the 3D trigger volumes.
void AddStandardSystems(Platform::Scene& scene);
/// Registers the readers of every content kind the game loads from its asset folder.
void RegisterContentKinds(Platform::Resources& resources);
/// Checks what no single content file can tell (levels' blocks exist, the scene values name real
/// levels); problems in the usual `file: field: what (expected ...)` form.
void CheckContent(Platform::Resources& resources, Platform::ContentProblems& problems);
/// Creates the game scene's objects and components (the part an editor would have saved).
void AssembleGameScene(Platform::Scene& scene);

}  // namespace Velomire::App
