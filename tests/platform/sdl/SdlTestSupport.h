#pragma once

#include "platform/engine/Color.h"
#include "platform/engine/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PixelImage.h"
#include "platform/sdl/SdlRenderBackend.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace Platform::SdlTesting {

/// An offscreen software backend; a backend that cannot start fails the test with SDL's reason.
inline std::unique_ptr<SdlRenderBackend> MakeOffscreen(int width, int height, float lightStrength = 0.3f) {
    SdlRenderBackend::Settings settings;
    settings.lighting.strength = lightStrength;
    std::string error;
    std::unique_ptr<SdlRenderBackend> backend = SdlRenderBackend::CreateOffscreen(width, height, settings, error);
    EXPECT_NE(backend, nullptr) << "the offscreen SDL renderer did not start: " << error;
    return backend;
}

inline PixelImage Capture(SdlRenderBackend& backend) {
    PixelImage image;
    std::string error;
    EXPECT_TRUE(backend.CaptureFrame(image, error)) << error;
    return image;
}

/// Colours compared per channel (alpha ignored: the screen is opaque), 8-bit rounding allowed for.
inline ::testing::AssertionResult Near(Color actual, Color expected, float tolerance = 2.5f / 255.0f) {
    if (std::fabs(actual.r - expected.r) <= tolerance && std::fabs(actual.g - expected.g) <= tolerance &&
        std::fabs(actual.b - expected.b) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "(" << actual.r << ", " << actual.g << ", " << actual.b
                                         << ") is not within " << tolerance << " of (" << expected.r << ", "
                                         << expected.g << ", " << expected.b << ")";
}

inline Color Times(Color c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }

/// A camera at `position` looking along +z, as the game's side view does.
inline Camera& AddCamera(Scene& scene, Vector3 position, float aspect) {
    SceneObject& object = scene.CreateObject("Main Camera");
    object.GetTransform().SetPosition(position);
    Camera& camera = object.AddComponent<Camera>();
    camera.SetFieldOfView(60.0f);
    camera.SetClipPlanes(0.3f, 100.0f);
    camera.SetAspect(aspect);
    return camera;
}

/// The sky backdrop as the game sets it up: a 1 × 1 quad under the camera at half the far distance,
/// scaled to fill the view, drawn first with a two-colour gradient material.
inline MeshRenderer& AddSky(Camera& camera, Color top, Color bottom) {
    auto quad = std::make_shared<Mesh>("Quad");
    quad->SetVertices({{-0.5f, -0.5f, 0.0f}, {0.5f, -0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}, {-0.5f, 0.5f, 0.0f}});
    quad->SetTriangles({0, 2, 1, 0, 3, 2});
    auto gradient = std::make_shared<Material>("Gradient");
    gradient->SetColor(Material::PropertyToID("_ColorTop"), top);
    gradient->SetColor(Material::PropertyToID("_ColorBot"), bottom);

    SceneObject& sky = camera.GetScene().CreateObject("Background", &camera.GetObject());
    const float d = camera.GetFarClipPlane() * 0.5f;
    const float h = 2.0f * d * std::tan(camera.GetFieldOfView() * 0.5f * 3.14159265f / 180.0f);
    sky.GetTransform().SetLocalPosition({0.0f, 0.0f, d});
    sky.GetTransform().SetLocalScale({h * camera.GetAspect(), h, 1.0f});
    MeshRenderer& renderer = sky.AddComponent<MeshRenderer>(quad, gradient);
    renderer.SetSortingOrder(-100);
    return renderer;
}

inline MeshRenderer& AddBox(Scene& scene, const std::string& name, Vector3 position, Vector3 size, Color color) {
    auto mesh = std::make_shared<Mesh>(MeshBuilder::Box(size, name));
    SceneObject& object = scene.CreateObject(name);
    object.GetTransform().SetPosition(position);
    return object.AddComponent<MeshRenderer>(mesh, std::make_shared<Material>(name, color));
}

/// The pixel (top-left origin) under a world point as the camera sees it.
inline Color PixelAt(const PixelImage& image, const Camera& camera, Vector3 world) {
    const Vector3 s =
        camera.WorldToScreenPoint(world, {static_cast<float>(image.GetWidth()), static_cast<float>(image.GetHeight())});
    return image.GetPixel(static_cast<int>(s.x), static_cast<int>(static_cast<float>(image.GetHeight()) - s.y));
}

}  // namespace Platform::SdlTesting
