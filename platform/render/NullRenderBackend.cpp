/*
 * Meets the backend interface without drawing: frames are ignored, and a screenshot request only
 * fills `error` and returns false.
 */
#include "platform/render/NullRenderBackend.h"

namespace Platform {

NullRenderBackend::NullRenderBackend(Vector2 size) : screenSize(size) {}

void NullRenderBackend::DrawFrame(Scene&, const Camera*) {}

bool NullRenderBackend::SaveScreenshot(const std::string& path, std::string& error) {
    error = "cannot save the screenshot '" + path +
            "': the headless renderer draws nothing; run in a window or with the offscreen renderer.";
    return false;
}

}  // namespace Platform
