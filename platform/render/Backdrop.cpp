#include "platform/render/Backdrop.h"

#include "platform/engine/Mathf.h"
#include "platform/engine/Transform.h"
#include "platform/render/Camera.h"

#include <atomic>
#include <cmath>
#include <utility>

namespace Platform {

namespace {

// Versions are unique across every backdrop, so a backend's cache never mistakes a new backdrop
// for an old one that stood at the same address.
std::atomic<int> lastVersion{0};

}  // namespace

void Backdrop::SetLayers(Layers value) {
    painter = nullptr;
    waiting = false;
    layers = std::make_shared<const Layers>(std::move(value));
    version = ++lastVersion;
}

void Backdrop::SetPainter(Painter value) {
    painter = std::move(value);
    waiting = static_cast<bool>(painter);
}

void Backdrop::Paint(Vector2 screenSize) {
    const float scale = ScreenScale(screenSize);
    if (!painter || (!waiting && scale == paintedFor)) return;
    waiting = false;
    paintedFor = scale;
    std::shared_ptr<const Layers> painted = painter(scale);
    if (painted == layers) return;
    layers = std::move(painted);
    version = ++lastVersion;
}

const Backdrop::Layers& Backdrop::GetLayers() const {
    static const Layers none;
    return layers ? *layers : none;
}

void Backdrop::SetReferenceHeight(float pixels) { referenceHeight = pixels > 0.0f ? pixels : 0.0f; }

float Backdrop::ScreenScale(Vector2 screenSize) const {
    return referenceHeight > 0.0f && screenSize.y > 0.0f ? screenSize.y / referenceHeight : 1.0f;
}

float Backdrop::DrawScale(const Layer& layer, Vector2 screenSize) const {
    return ScreenScale(screenSize) / (layer.scale > 0.0f ? layer.scale : 1.0f);
}

Backdrop::Placement Backdrop::Place(const Layer& layer, const Camera& camera, Vector2 screenSize, float drawScale) {
    const Vector3 forward = camera.GetForward();
    const Vector3 position = camera.GetTransform().GetPosition();
    const float flat = std::hypot(forward.x, forward.z);
    Placement at;
    // The horizon is where a level line far ahead lands; looking straight up or down there is none
    // on screen, and the picture's horizon stays at the middle.
    float horizon = screenSize.y * 0.5f;
    float heading = 0.0f;
    if (flat > 1e-3f) {
        const Vector3 far{forward.x / flat * 1e4f, 0.0f, forward.z / flat * 1e4f};
        const Vector3 seen = camera.WorldToViewportPoint(position + Vector3{far.x, 0.0f, far.z});
        if (seen.z > 0.0f) horizon = (1.0f - seen.y) * screenSize.y;
        heading = std::atan2(forward.x, forward.z);
    }
    at.y = std::round(horizon - static_cast<float>(layer.horizonRow) * drawScale);
    // A turn of the camera slides everything far off by the angle's share of the view's width.
    const float halfWidth = std::tan(camera.GetFieldOfView() * Mathf::Deg2Rad * 0.5f) * camera.GetAspect();
    const float perRadian = screenSize.x * 0.5f / (halfWidth > 1e-4f ? halfWidth : 1e-4f);
    const float slide = heading * perRadian + position.x * layer.parallax * drawScale;
    const float width = std::round(static_cast<float>(layer.picture.GetWidth()) * drawScale);
    if (width > 0.0f) {
        float x = -std::fmod(slide, width);
        if (x > 0.0f) x -= width;
        at.x = std::round(x);
    }
    return at;
}

}  // namespace Platform
