#pragma once

#include "platform/engine/Vector2.h"

#include <string>

namespace Platform {

class Camera;
class Scene;

/// Draws frames of a scene: the world through a camera, then the scene's canvases, then the
/// immediate overlay. The window's backend draws with SDL; NullRenderBackend draws nothing, for
/// headless runs. The game loop calls DrawFrame and Present once per frame, after the loop's frame.
class RenderBackend {
public:
    virtual ~RenderBackend() = default;

    /// Draws one frame of `scene` seen through `camera` (nullptr: background and canvases only).
    /// Not const on the scene: the overlay pass calls the components' immediate-mode hooks.
    virtual void DrawFrame(Scene& scene, const Camera* camera) = 0;
    /// Shows the frame DrawFrame drew (a window waits for vsync here when it is on).
    virtual void Present() = 0;
    /// Size of the drawing surface in pixels, e.g. 540 × 960.
    virtual Vector2 GetScreenSize() const = 0;
    /// Writes the frame last drawn (before Present) to a PNG file. On failure returns false and puts
    /// one line naming the file and the cause into `error`.
    virtual bool SaveScreenshot(const std::string& path, std::string& error) = 0;
};

}  // namespace Platform
