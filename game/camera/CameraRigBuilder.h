#pragma once

#include <memory>
#include <vector>

namespace Platform {
class Camera;
class Material;
class MeshRenderer;
class Scene;
class SceneObject;
class Transform;
}  // namespace Platform

namespace Velomire {

class CameraFollow;
class CameraSettings;
class CameraTriggerBinder;
class ColorSheme;
class ColorShemeManager;
class GradientBackground;
class MainCamera;
class RoadMaterials;
class SceneryBackdrop;

/// Builds the camera and scenery part of the game scene the way the scene would have saved it:
///
///     CameraFollow            CameraFollow (rates from the settings, target the followed wheel)
///       Main Camera           Camera (clip planes), MainCamera (framings, frame rate), at the
///                             start framing
///         Sky                 1 × 1 quad, gradient material, drawn first; GradientBackground
///     Scenery                 ColorShemeManager (road materials, gradient, schemes),
///                             CameraTriggerBinder (the named framings),
///                             SceneryBackdrop + Backdrop (the painted scenery; hides the Sky quad)
///
/// and switches the scene's fog on with the settings' distances (when the scene has
/// RenderSettings). Build it under a switched-off parent to set every field before any creation
/// hook runs, as the rest of the scene is built.
class CameraRigBuilder {
public:
    /// What was built, for whoever wires the rest of the scene.
    struct Rig {
        Platform::SceneObject* followObject = nullptr;
        CameraFollow* follow = nullptr;
        Platform::SceneObject* cameraObject = nullptr;
        Platform::Camera* camera = nullptr;
        MainCamera* mainCamera = nullptr;
        Platform::SceneObject* sky = nullptr;
        Platform::MeshRenderer* skyRenderer = nullptr;
        GradientBackground* background = nullptr;
        /// The shared sky gradient material ("_ColorTop", "_ColorBot").
        std::shared_ptr<Platform::Material> gradient;
        Platform::SceneObject* scenery = nullptr;
        ColorShemeManager* shemeManager = nullptr;
        CameraTriggerBinder* triggerBinder = nullptr;
        /// Paints the hills, mountains and clouds behind the track in the scheme's colours.
        SceneryBackdrop* backdrop = nullptr;
    };

    /// Sorting order of the sky: drawn before everything else.
    static constexpr int SkySortingOrder = -100;

    CameraRigBuilder() = delete;

    /// Builds the rig under `parent` (or at the scene root). `target` is what the camera follows,
    /// usually the player's wheel; `shemes` in level order (the assets must outlive the scene).
    static Rig Build(Platform::Scene& scene, const CameraSettings& settings,
                     const std::vector<const ColorSheme*>& shemes, const RoadMaterials& materials,
                     Platform::Transform* target, Platform::SceneObject* parent = nullptr);
    /// Builds the rig from the scene's loaded content: the one CameraSettings, every ColorSheme in
    /// loading order (file names: scheme01, scheme02, ...) and the RoadMaterials the road blocks
    /// are drawn with. Without settings or road materials it builds nothing, logs one error line
    /// and returns an empty rig.
    static Rig BuildFromContent(Platform::Scene& scene, Platform::Transform* target,
                                Platform::SceneObject* parent = nullptr);
};

}  // namespace Velomire
