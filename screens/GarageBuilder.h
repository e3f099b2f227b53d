#pragma once

namespace Platform {
class Scene;
class SceneObject;
}  // namespace Platform

namespace Velomire::UI {

class Garage;
struct LookCatalogue;

/// Builds the garage screen under the canvas, switched off like every screen, and its button
/// "GARAGE" beside the settings gear on the start screen (a child of `startScreen`, so it shows
/// and hides with it). Call it before the canvas is switched on; later siblings are drawn above.
Garage& BuildGarage(Platform::Scene& scene, Platform::SceneObject& canvas, Platform::SceneObject& startScreen,
                    const LookCatalogue& catalogue);

}  // namespace Velomire::UI
