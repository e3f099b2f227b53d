#pragma once

namespace Platform {
class Resources;
class Scene;
struct ContentProblems;
}  // namespace Platform

namespace Velomire {

/// Registers the readers of the camera's content kinds: "CameraSettings" (assets/camera.json,
/// CameraSettings::Read) and "ColorSheme" (assets/schemes/*.json, ColorSheme::Read). Call it
/// before loading the asset folder.
void RegisterCameraContentKinds(Platform::Resources& resources);

/// Checks what a single file cannot tell, once everything is loaded into the scene's resources:
/// there is exactly one CameraSettings, at least one ColorSheme, and every camera-trigger place of
/// every template (road blocks and whole tracks) names a framing the settings define. Problems are
/// added as `file: field: what is wrong (expected ...)`.
void CheckCameraContent(Platform::Scene& scene, Platform::ContentProblems& problems);

}  // namespace Velomire
