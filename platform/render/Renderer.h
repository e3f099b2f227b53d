#pragma once

#include "platform/engine/Component.h"
#include "platform/render/Bounds.h"
#include "platform/render/Material.h"
#include "platform/render/Matrix4x4.h"
#include "platform/render/Mesh.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Platform {

class Camera;

/// What every drawn mesh shares: the mesh, one material slot per submesh, a visible flag and the
/// draw order. Draw order is by sorting order first (lower drawn first), then back to front by view
/// depth, so nearer surfaces cover farther ones without a depth buffer.
class Renderer : public Component {
public:
    Renderer() = default;
    Renderer(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material);

    /// The mesh drawn; meshes are shared between renderers that show the same shape.
    const std::shared_ptr<Mesh>& GetMesh() const { return mesh; }
    void SetMesh(std::shared_ptr<Mesh> value);

    /// Number of material slots; slot i draws submesh i.
    int GetMaterialCount() const { return static_cast<int>(slots.size()); }
    /// The material in slot 0 as assigned (a shared asset), or this renderer's own instance once
    /// GetMaterial made one; nullptr with no slot.
    std::shared_ptr<Material> GetSharedMaterial() const;
    /// Puts a shared material in slot 0 (adding the slot if needed); a previous own instance is dropped.
    void SetSharedMaterial(std::shared_ptr<Material> material);
    /// Replaces every slot with shared materials.
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials);
    /// The renderer's own instance of the material in `slot` (0 to count − 1): the first call copies
    /// the shared material (named "<name> (Instance)") into the slot, so colour writes reach only this
    /// renderer. With no material at all, slot 0 gets a plain white one and an error line is written.
    Material& GetMaterial(int slot = 0);
    /// The material drawn for `subMesh`, shared or own; nullptr when that slot is empty (not drawn).
    const Material* GetDrawMaterial(int subMesh) const;

    /// The renderer's own draw switch, apart from the component's enabled flag. Usually true.
    bool IsVisible() const { return visible; }
    void SetVisible(bool value) { visible = value; }
    /// True when a backend should draw it: visible, active and enabled, with a mesh that has vertices.
    bool IsDrawn() const;
    /// Drawn after every renderer with a lower order, whatever the depth. Usually 0; the sky −100.
    int GetSortingOrder() const { return sortingOrder; }
    void SetSortingOrder(int value) { sortingOrder = value; }

    /// Object space to world space, composed through the parent chain (exact for any hierarchy);
    /// kept until the transform's world stamp moves, so a still object's costs nothing to draw again.
    Matrix4x4 GetLocalToWorldMatrix() const;
    /// The vertex positions to draw, in object space: the mesh's own, or deformed ones.
    virtual const std::vector<Vector3>& GetLocalVertices() const = 0;
    /// Box around GetLocalVertices in object space.
    virtual Bounds GetLocalBounds() const = 0;
    /// World-space axis-aligned box around the mesh: the local box through the object's transform.
    /// Without a mesh, a zero-size box at the object's position.
    Bounds GetBounds() const;
    /// Depth of the world bounds' centre along the camera's view direction, metres; the sort key.
    float GetViewDepth(const Camera& camera) const;
    /// Draw-order rule: true when a renderer with (orderA, depthA) must be drawn before (orderB, depthB).
    static bool DrawsBefore(int orderA, float depthA, int orderB, float depthB);

protected:
    /// For subclasses that cache data derived from the mesh.
    virtual void MeshChanged() {}

private:
    struct Slot {
        std::shared_ptr<Material> material;
        bool own = false;
    };

    std::shared_ptr<Mesh> mesh;
    std::vector<Slot> slots;
    bool visible = true;
    int sortingOrder = 0;
    // The matrix last composed and the transform's world stamp then (0: none yet, as a stamp
    // is at least 1 once the pose has been worked out).
    mutable Matrix4x4 localToWorld;
    mutable std::uint64_t localToWorldStamp = 0;
};

}  // namespace Platform
