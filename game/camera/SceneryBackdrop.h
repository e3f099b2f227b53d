#pragma once

#include "platform/engine/Color.h"
#include "platform/engine/Component.h"

#include <memory>

namespace Platform {
class Backdrop;
class Material;
class Renderer;
}  // namespace Platform

namespace Velomire {

/// Keeps the painted scenery behind the track in the level's colours: whenever the colour scheme
/// changed the shared sky and road materials or the fog, it hands the Backdrop on its object
/// (added when there is none) a painter for the new colours (see SceneryPainter). The layers are
/// painted only when a renderer asks for them, so a headless run paints nothing, and each set is
/// kept, so a scheme seen before is not painted again. While it runs the sky quad is not drawn:
/// the far layer paints the same gradient behind everything.
class SceneryBackdrop : public Platform::Component {
public:
    /// The sky gradient material ("_ColorTop", "_ColorBot").
    std::shared_ptr<Platform::Material> gradient;
    /// The road's front-face material ("_Color"): the earth colour.
    std::shared_ptr<Platform::Material> road01;
    /// The road's top material ("_Color"): the grass colour.
    std::shared_ptr<Platform::Material> road02;
    /// The sky quad's renderer, hidden while this component is enabled; may be nullptr.
    Platform::Renderer* skyRenderer = nullptr;

    /// How many times the layers were painted since creation.
    int GetPaintCount() const;

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnLateUpdate() override;

private:
    struct Key {
        Platform::Color top;
        Platform::Color bottom;
        Platform::Color fog;
        Platform::Color earth;
        Platform::Color grass;
        bool operator==(const Key&) const = default;
    };

    struct Painted;
    class Cache;

    Key Current() const;

    Platform::Backdrop* backdrop = nullptr;
    // Shared with the painters handed to the backdrop, which may outlive this component.
    std::shared_ptr<Cache> cache;
    Key wanted{};
    bool handedOut = false;
};

}  // namespace Velomire
