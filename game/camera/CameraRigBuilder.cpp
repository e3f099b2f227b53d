/*
 * Assembles the camera, sky and scenery objects of a race and wires them to one another before
 * their hooks can run. Data flows one way: settings, schemes and road materials are put into
 * components, and the finished pointers go back to the caller in a Rig. The steps run from the
 * followed object down to the sky, then to the scenery, because later parts take pointers made by
 * earlier ones. BuildFromContent only gathers the loaded assets and passes them on to Build.
 */
#include "game/camera/CameraRigBuilder.h"

#include "game/camera/CameraFollow.h"
#include "game/camera/CameraSettings.h"
#include "game/camera/CameraShake.h"
#include "game/camera/CameraTriggerBinder.h"
#include "game/camera/ColorSheme.h"
#include "game/camera/ColorShemeManager.h"
#include "game/camera/GradientBackground.h"
#include "game/camera/MainCamera.h"
#include "game/camera/SceneryBackdrop.h"
#include "game/levels/RoadMaterials.h"

#include "platform/engine/Errors.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"

#include <string>

namespace Velomire {

namespace {

/// A 1 × 1 quad centred on its origin in the x/y plane, facing −z (towards the camera).
std::shared_ptr<Platform::Mesh> MakeQuad() {
    // The two triangles share the diagonal from corner 0 to corner 2 and run round the quad in the
    // same direction, so both face the same side. Reversing one of them would turn half of the sky
    // away.
    auto mesh = std::make_shared<Platform::Mesh>("Sky");
    mesh->SetVertices({{-0.5f, -0.5f, 0.0f}, {-0.5f, 0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}, {0.5f, -0.5f, 0.0f}});
    mesh->SetTriangles({0, 1, 2, 0, 2, 3});
    return mesh;
}

}  // namespace

// Apart from the gradient, which is held by shared ownership, the returned Rig has raw pointers to
// objects and components living in the scene. They must not be used after those objects are
// destroyed.
CameraRigBuilder::Rig CameraRigBuilder::Build(Platform::Scene& scene, const CameraSettings& settings,
                                              const std::vector<const ColorSheme*>& shemes,
                                              const RoadMaterials& materials, Platform::Transform* target,
                                              Platform::SceneObject* parent) {
    Rig rig;
    // Both roots of the rig stay off until every field is set, so no creation hook sees a half-set
    // component even when `parent` is already on.
    rig.followObject = &scene.CreateObject("CameraFollow", parent);
    rig.followObject->SetActive(false);
    rig.follow = &rig.followObject->AddComponent<CameraFollow>();
    rig.follow->lerpX = settings.lerpX;
    rig.follow->lerpY = settings.lerpY;
    rig.follow->lerpZ = settings.lerpZ;
    rig.follow->target = target;
    // Starts on the target, so there is no gap for the smoothing to close over the first physics
    // steps. Without a target the object stays where it was created.
    if (target) rig.followObject->GetTransform().SetPosition(target->GetPosition());

    // As a child of the switched-off follow object the camera is inactive too, which is why it
    // needs no switch of its own. Its local position is thus an offset from the followed object.
    rig.cameraObject = &scene.CreateObject("Main Camera", rig.followObject);
    rig.cameraObject->GetTransform().SetLocalPosition(settings.stateStart.localPosition);
    rig.cameraObject->GetTransform().SetLocalEulerAngles(settings.stateStart.localRotation);
    rig.camera = &rig.cameraObject->AddComponent<Platform::Camera>();
    rig.camera->SetClipPlanes(settings.nearClipPlane, settings.farClipPlane);
    rig.camera->SetFieldOfView(settings.stateStart.fov);
    rig.mainCamera = &rig.cameraObject->AddComponent<MainCamera>();
    rig.cameraObject->AddComponent<CameraShake>();
    rig.mainCamera->stateStart = settings.stateStart;
    rig.mainCamera->stateGame = settings.stateGame;
    rig.mainCamera->stateSucceed = settings.stateSucceed;
    rig.mainCamera->stateLose = settings.stateLose;
    rig.mainCamera->targetFrameRate = settings.frameRate;

    rig.gradient = std::make_shared<Platform::Material>("Gradient");
    // The first scheme gives the opening colours of sky and fog. With an empty list the sky starts
    // white and the fog colour is left untouched.
    const ColorSheme* first = shemes.empty() ? nullptr : shemes.front();
    rig.gradient->SetColor(ColorShemeManager::TopColorID, first ? first->gradientTopColor : Platform::Color::White());
    rig.gradient->SetColor(ColorShemeManager::BottomColorID,
                           first ? first->gradientBottomColor : Platform::Color::White());
    rig.sky = &scene.CreateObject("Sky", rig.cameraObject);
    rig.skyRenderer = &rig.sky->AddComponent<Platform::MeshRenderer>(MakeQuad(), rig.gradient);
    rig.skyRenderer->SetSortingOrder(SkySortingOrder);
    rig.background = &rig.sky->AddComponent<GradientBackground>();

    // A sibling of the follow object, not a child, so it does not move with the camera. For the
    // same reason it does not inherit the inactive state and has to be switched off itself.
    rig.scenery = &scene.CreateObject("Scenery", parent);
    rig.scenery->SetActive(false);
    rig.shemeManager = &rig.scenery->AddComponent<ColorShemeManager>();
    rig.shemeManager->road01 = materials.road01;
    rig.shemeManager->road02 = materials.road02;
    rig.shemeManager->gradient = rig.gradient;
    rig.shemeManager->shemes = shemes;
    rig.triggerBinder = &rig.scenery->AddComponent<CameraTriggerBinder>();
    rig.backdrop = &rig.scenery->AddComponent<SceneryBackdrop>();
    rig.backdrop->gradient = rig.gradient;
    rig.backdrop->road01 = materials.road01;
    rig.backdrop->road02 = materials.road02;
    rig.backdrop->skyRenderer = rig.skyRenderer;
    rig.triggerBinder->states = settings.states;

    // The render settings are optional: a scene that has none still gets the whole rig, just
    // without these fog values.
    if (auto* render = scene.FindSystem<Platform::RenderSettings>()) {
        render->SetFogEnabled(true);
        render->SetFogDistances(settings.fogStart, settings.fogEnd);
        if (first) render->SetFogColor(first->fogColor);
    }
    // Keep this after the last assignment above. The follow side goes first, so the sky whose
    // renderer the backdrop holds is already switched on when the scenery follows.
    rig.followObject->SetActive(true);
    rig.scenery->SetActive(true);
    return rig;
}

CameraRigBuilder::Rig CameraRigBuilder::BuildFromContent(Platform::Scene& scene, Platform::Transform* target,
                                                         Platform::SceneObject* parent) {
    Platform::Resources& resources = scene.GetResources();
    const std::vector<CameraSettings*> settings = resources.LoadAllAssets<CameraSettings>();
    const std::vector<RoadMaterials*> materials = resources.LoadAllAssets<RoadMaterials>();
    // When both kinds are absent the message names only CameraSettings, because that one is tested
    // first.
    if (settings.empty() || materials.empty()) {
        Platform::Refuse("CameraRigBuilder",
                         std::string("the camera cannot be built: the content has no ") +
                             (settings.empty() ? "CameraSettings (assets/camera.json)" : "RoadMaterials") +
                             " (expected the content kinds registered and the asset folder loaded first).");
        // Every pointer in this Rig is null, so callers have to test before using one.
        return {};
    }
    // A vector of plain pointers does not convert to a vector of const pointers, so they are
    // copied one by one. The order is kept, which makes the first loaded scheme the opening one.
    std::vector<const ColorSheme*> shemes;
    for (const ColorSheme* sheme : resources.LoadAllAssets<ColorSheme>()) shemes.push_back(sheme);
    return Build(scene, *settings.front(), shemes, *materials.front(), target, parent);
}

}  // namespace Velomire
