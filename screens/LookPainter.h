#pragma once

#include "screens/LookCatalogue.h"

#include "platform/engine/Color.h"

#include <memory>

namespace Platform {
class Material;
class Mesh;
class SceneObject;
class SkinnedMeshRenderer;
}  // namespace Platform

namespace Velomire::UI {

class LookShop;

/// Dresses the player's wheel in the worn looks: the tyre's rubber and tread, the rim and frame,
/// the rider's jersey and helmet. Only colours and the tyre's painted tread change; the wheel's
/// colliders and bodies are never touched, and the opponent keeps its own colours. Without a worn
/// look of a kind, that part wears the colours it was built with.
class LookPainter {
public:
    /// Finds the parts on the wheel object `wheel` (the one built by WheelRigBuilder); a wheel that
    /// lacks a part simply leaves that part unpainted.
    explicit LookPainter(Platform::SceneObject& wheel);

    /// Paints what `shop` says is worn.
    void Apply(const LookShop& shop);
    /// The colours the wheel was built with, for what wears no look.
    struct BuiltColours {
        Platform::Color tyre, rim, frame, jersey, helmet;
    };
    BuiltColours GetBuilt() const { return {tyre.built, rim.built, frame.built, jersey.built, helmet.built}; }

    /// Paints one look's kind with `look`, or back to the built colours when it is nullptr.
    void Paint(LookKind kind, const Look* look);

private:
    struct Part {
        std::shared_ptr<Platform::Material> material;
        Platform::Color built;
    };
    void Set(Part& part, const Platform::Color* colour);

    Platform::SkinnedMeshRenderer* wheelRenderer = nullptr;
    std::shared_ptr<Platform::Mesh> builtMesh;
    std::shared_ptr<Platform::Material> treadMaterial;
    Part tyre;
    Part rim;
    Part frame;
    Part jersey;
    Part helmet;
    Tread tread = Tread::Smooth;
};

}  // namespace Velomire::UI
