/*
 * Plugs the camera's two JSON kinds into the resource loader and, once loading is over, checks the
 * rules that span several files. Registration hands over reader callbacks, which turn each
 * matching file into an asset. The check then compares those assets with the loaded templates and
 * adds its findings to the caller's list, going on after a problem wherever it still can.
 */
#include "game/camera/CameraContent.h"

#include "game/camera/CameraSettings.h"
#include "game/camera/ColorSheme.h"
#include "game/levels/CameraTriggerPlace.h"

#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"

#include <string>
#include <vector>

namespace Velomire {

void RegisterCameraContentKinds(Platform::Resources& resources) {
    // The lambda spells out the base pointer type, since Read returns a unique_ptr to the derived
    // class. A nullptr for a refused file passes through as it is.
    resources.RegisterAssetType(
        "CameraSettings",
        [](const nlohmann::json& d, Platform::ContentReadContext& c) -> std::unique_ptr<Platform::DataAsset> {
            return CameraSettings::Read(d, c);
        });
    resources.RegisterAssetType(
        "ColorSheme",
        [](const nlohmann::json& d, Platform::ContentReadContext& c) -> std::unique_ptr<Platform::DataAsset> {
            return ColorSheme::Read(d, c);
        });
}

void CheckCameraContent(Platform::Scene& scene, Platform::ContentProblems& problems) {
    Platform::Resources& resources = scene.GetResources();
    const std::vector<CameraSettings*> all = resources.LoadAllAssets<CameraSettings>();
    if (all.size() != 1) {
        problems.Add("camera.json", "(file)",
                     all.empty() ? "is missing (expected one CameraSettings file with the camera's framings)"
                                 : "exists more than once (expected exactly one CameraSettings file)");
    }
    if (resources.LoadAllAssets<ColorSheme>().empty()) {
        problems.Add("schemes", "(content)", "holds no ColorSheme file (expected at least one colour scheme)");
    }
    // With no settings there are no framing names to compare with, and front() below needs an
    // element. With two or more files the check goes on against the first.
    if (all.empty()) return;
    const CameraSettings& settings = *all.front();

    std::vector<CameraTriggerPlace*> places;
    for (const auto& prefab : resources.GetPrefabs()) {
        places.clear();
        prefab->GetTemplateObject(scene).GetComponentsInChildren<CameraTriggerPlace>(places, true);
        for (std::size_t i = 0; i < places.size(); ++i) {
            // For example, if a template's second place names an unknown framing, the field is
            // reported as cameraTriggers[1].state.
            if (settings.FindState(places[i]->stateName)) continue;
            problems.Add(prefab->GetName(), "cameraTriggers[" + std::to_string(i) + "].state",
                         Platform::Quoted(places[i]->stateName, '"') + " is no framing of " + settings.source +
                             " (expected one of: " + settings.StateNames() + ")");
        }
    }
}

}  // namespace Velomire
