#pragma once

#include "platform/render/RenderBackend.h"

namespace Platform {

/// The headless backend: draws nothing and costs nothing, so tests, bots and benchmarks run the
/// real loop without a window or GPU.
class NullRenderBackend : public RenderBackend {
public:
    /// `screenSize` is what GetScreenSize reports, pixels. Usually the 1080 × 1920 reference.
    explicit NullRenderBackend(Vector2 screenSize = {1080.0f, 1920.0f});

    void DrawFrame(Scene& scene, const Camera* camera) override;
    void Present() override {}
    Vector2 GetScreenSize() const override { return screenSize; }
    /// Always fails: there is no picture to save.
    bool SaveScreenshot(const std::string& path, std::string& error) override;

private:
    Vector2 screenSize;
};

}  // namespace Platform
