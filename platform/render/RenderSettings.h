#pragma once

#include "platform/engine/Color.h"
#include "platform/engine/SceneSystem.h"

namespace Platform {

/// The scene's global look: linear fog, an ambient tint and the background colour. One per scene,
/// added when the scene is set up and found with `scene.GetSystem<RenderSettings>()`; it takes no
/// part in the loop. Renderers shade a surface colour with Shade, using the surface's depth along
/// the camera's view direction as the fog distance.
class RenderSettings : public SceneSystem {
public:
    /// Whether fog is drawn. Off until the scene switches it on.
    bool IsFogEnabled() const { return fogEnabled; }
    void SetFogEnabled(bool value) { fogEnabled = value; }
    /// Colour surfaces fade to with distance; the colour schemes set it on every reset.
    Color GetFogColor() const { return fogColor; }
    void SetFogColor(Color value) { fogColor = value; }
    /// Where fog begins, metres from the camera. Usually 0 to 20.
    float GetFogStartDistance() const { return fogStart; }
    /// Where fog is total, metres from the camera. Usually 60 to 300.
    float GetFogEndDistance() const { return fogEnd; }
    /// Sets both fog distances, checked together: 0 ≤ start < end.
    void SetFogDistances(float start, float end);
    /// Multiplies every surface colour before fog (alpha untouched). Usually white.
    Color GetAmbientColor() const { return ambientColor; }
    void SetAmbientColor(Color value) { ambientColor = value; }
    /// What the screen is cleared to before anything (the sky quad) is drawn.
    Color GetBackgroundColor() const { return backgroundColor; }
    void SetBackgroundColor(Color value) { backgroundColor = value; }

    /// How much fog covers a surface `distance` metres away: 0 none, 1 all; 0 while fog is off.
    float GetFogFactor(float distance) const;
    /// A surface colour as drawn `distance` metres away: ambient tint, then fog; alpha kept.
    Color Shade(Color surface, float distance) const;

private:
    bool fogEnabled = false;
    Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
    float fogStart = 0.0f;
    float fogEnd = 300.0f;
    Color ambientColor = Color::White();
    Color backgroundColor = Color::Black();
};

}  // namespace Platform
