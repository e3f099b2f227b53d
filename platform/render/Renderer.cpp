/*
 * Keeps a mesh with its material slots and works out where and in what order it is drawn. Each
 * slot records whether its material is shared or this renderer's own: GetMaterial swaps a shared
 * one for a private copy, and the setters put shared ones back. World bounds come from the
 * subclass's local box and the cached matrix, and their centre gives the depth that DrawsBefore
 * compares.
 */
#include "platform/render/Renderer.h"

#include "platform/engine/Errors.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/Camera.h"

#include <utility>

namespace Platform {

// A null material adds no slot at all, whereas SetSharedMaterial with null leaves an empty slot 0.
Renderer::Renderer(std::shared_ptr<Mesh> m, std::shared_ptr<Material> material) : mesh(std::move(m)) {
    if (material) slots.push_back({std::move(material), false});
}

void Renderer::SetMesh(std::shared_ptr<Mesh> value) {
    mesh = std::move(value);
    // Called once the new mesh is in place, because overrides read it through GetMesh.
    MeshChanged();
}

std::shared_ptr<Material> Renderer::GetSharedMaterial() const {
    return slots.empty() ? nullptr : slots.front().material;
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    if (slots.empty()) slots.emplace_back();
    slots.front() = {std::move(material), false};
}

void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
    slots.clear();
    // Null entries still take a slot, so later materials stay lined up with their submeshes.
    for (auto& m : materials) slots.push_back({std::move(m), false});
}

Material& Renderer::GetMaterial(int slot) {
    if (slots.empty() && slot == 0) {
        Refuse("Renderer on '" + GetObject().GetName() + "'",
               "it has no material; GetMaterial gave it a plain white one. Assign a material when building it.");
        // Marked as own, so the copying step below leaves it alone.
        slots.push_back({std::make_shared<Material>(GetObject().GetName() + " (Instance)"), true});
    }
    if (slot < 0 || slot >= GetMaterialCount()) {
        Abort("renderer on '" + GetObject().GetName() + "' has " + std::to_string(GetMaterialCount()) +
              " material slots; slot " + std::to_string(slot) + " does not exist.");
    }
    Slot& s = slots[static_cast<std::size_t>(slot)];
    // Only the first call copies; later ones return the same instance. An empty slot gets a new
    // material named after the object. Assigning shared materials drops the instance, so do not
    // hold the returned reference across that.
    if (!s.own) {
        auto instance =
            s.material ? std::make_shared<Material>(*s.material) : std::make_shared<Material>(GetObject().GetName());
        instance->SetName(instance->GetName() + " (Instance)");
        s = {std::move(instance), true};
    }
    return *s.material;
}

const Material* Renderer::GetDrawMaterial(int subMesh) const {
    if (subMesh < 0 || subMesh >= GetMaterialCount()) return nullptr;
    return slots[static_cast<std::size_t>(subMesh)].material.get();
}

bool Renderer::IsDrawn() const { return visible && IsActiveAndEnabled() && mesh && mesh->GetVertexCount() > 0; }

Matrix4x4 Renderer::GetLocalToWorldMatrix() const {
    // The stamp moves whenever this object's pose or any pose above it is remade.
    const std::uint64_t stamp = GetTransform().GetWorldStamp();
    if (stamp == localToWorldStamp) return localToWorld;
    Matrix4x4 m;
    for (const Transform* t = &GetTransform(); t; t = t->GetParent()) {
        // Each parent multiplies from the left, so for a child C under P the result is P × C and a
        // vertex meets the child's transform first.
        m = Matrix4x4::TRS(t->GetLocalPosition(), t->GetLocalRotation(), t->GetLocalScale()) * m;
    }
    localToWorld = m;
    localToWorldStamp = stamp;
    return m;
}

Bounds Renderer::GetBounds() const {
    if (!mesh) return {GetTransform().GetPosition(), {}};
    return GetLocalBounds().Transformed(GetLocalToWorldMatrix());
}

float Renderer::GetViewDepth(const Camera& camera) const { return camera.GetViewDepth(GetBounds().center); }

bool Renderer::DrawsBefore(int orderA, float depthA, int orderB, float depthB) {
    // With equal orders, depth 30 is drawn before depth 10. Full ties give false both ways, as a
    // sort comparison requires.
    if (orderA != orderB) return orderA < orderB;
    return depthA > depthB;
}

}  // namespace Platform
