/*
 * Repaints the wheel by setting colours on materials gathered once in the constructor, which also
 * notes each part's built colour so that it can be restored. Apply asks the shop for the worn look
 * of each kind and passes it to Paint, where nullptr means the built colours. Tread marks need
 * more than a colour: the tyre's triangles are split so that the marks form a submesh with its own
 * material. The `tread` member records which mesh is on the renderer, so the mesh is rebuilt only
 * when the pattern changes.
 */
#include "screens/LookPainter.h"

#include "screens/LookShop.h"

#include "platform/engine/SceneObject.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SkinnedMeshRenderer.h"

#include <string_view>
#include <vector>

namespace Velomire::UI {

namespace {

// The tyre ring as the rig builds it: four bands (front face, back face, tread, inside) of this
// many segments, two triangles each, in submesh 0.
constexpr int kSegments = 32;
// Bands lie one after another in the index list, in the order named above, so the tread is band 2.
constexpr int kBands = 4;
constexpr int kFrontBand = 0;
constexpr int kOuterBand = 2;

bool EndsWith(std::string_view text, std::string_view end) {
    // The size test must come first: with a shorter text the subtraction would wrap and substr
    // would throw.
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

/// The first object below (and including) `object` whose name ends with `suffix`.
Platform::SceneObject* FindBySuffix(Platform::SceneObject& object, std::string_view suffix) {
    // Searches depth first and tests the object before its children, so with several matches the
    // first in child order wins. Upper and lower case count as different.
    if (EndsWith(object.GetName(), suffix)) return &object;
    for (const auto& child : object.GetChildren()) {
        if (Platform::SceneObject* found = FindBySuffix(*child, suffix)) return found;
    }
    return nullptr;
}

// Gives nullptr for a missing object or renderer; the part then has no material and Set passes
// over it.
std::shared_ptr<Platform::Material> SharedMaterialOf(Platform::SceneObject* object) {
    if (!object) return nullptr;
    auto* renderer = object->GetComponent<Platform::Renderer>();
    return renderer ? renderer->GetSharedMaterial() : nullptr;
}

// Of the 32 segments, Blocks paints 16 (every second) and Stripes 8 (every fourth).
bool Painted(Tread tread, int segment) {
    switch (tread) {
        case Tread::Blocks:
            return segment % 2 == 0;
        case Tread::Stripes:
            return segment % 4 == 0;
        case Tread::Smooth:
            break;
    }
    return false;
}

/// `built` with the painted segments of the tyre's front face and tread band moved into a third
/// submesh; nullptr when the mesh is not the ring the rig builds.
std::shared_ptr<Platform::Mesh> TreadMesh(const Platform::Mesh& built, Tread tread) {
    const std::vector<int>& tyre = built.GetTriangles(0);
    // A matching ring has 4 * 32 * 2 * 3 = 768 indices in submesh 0.
    if (built.GetSubMeshCount() != 2 || tyre.size() != static_cast<std::size_t>(kBands) * kSegments * 2 * 3) {
        return nullptr;
    }
    std::vector<int> rubber;
    std::vector<int> marks;
    for (int band = 0; band < kBands; ++band) {
        for (int k = 0; k < kSegments; ++k) {
            const bool mark = (band == kFrontBand || band == kOuterBand) && Painted(tread, k);
            // A segment takes two triangles, six indices. Band 2, segment 5 starts at (2 * 32 + 5)
            // * 6 = 414.
            const std::size_t first = (static_cast<std::size_t>(band) * kSegments + k) * 6;
            // Each segment goes into exactly one list, so marks never lie on top of rubber in the
            // same place. Blocks moves 2 * 16 * 6 = 192 indices and leaves 576.
            std::vector<int>& to = mark ? marks : rubber;
            to.insert(to.end(), tyre.begin() + static_cast<std::ptrdiff_t>(first),
                      tyre.begin() + static_cast<std::ptrdiff_t>(first + 6));
        }
    }
    // Works on a copy, because the built mesh is put back for a smooth tyre and is the source for
    // every other pattern.
    auto mesh = std::make_shared<Platform::Mesh>(built);
    mesh->SetSubMeshCount(3);
    mesh->SetTriangles(std::move(rubber), 0);
    // The rim stays in submesh 1 so that it keeps its material slot; the marks go behind it in
    // slot 2.
    mesh->SetTriangles(built.GetTriangles(1), 1);
    mesh->SetTriangles(std::move(marks), 2);
    return mesh;
}

}  // namespace

LookPainter::LookPainter(Platform::SceneObject& wheel) {
    wheelRenderer = wheel.GetComponent<Platform::SkinnedMeshRenderer>();
    // With any other number of materials, tyre and rim stay without a material and are not
    // painted.
    if (wheelRenderer && wheelRenderer->GetMaterialCount() == 2) {
        builtMesh = wheelRenderer->GetMesh();
        tyre.material = wheelRenderer->GetSharedMaterial();
        // Slot 1 is the rim; GetDrawMaterial gives it without making an instance.
        if (const Platform::Material* drawn = wheelRenderer->GetDrawMaterial(1)) {
            // A copy, so painting the rim leaves the material it came from unchanged. The other
            // parts use the shared material itself.
            rim.material = std::make_shared<Platform::Material>(*drawn);
        }
        treadMaterial = std::make_shared<Platform::Material>("PlayerTread");
    }
    frame.material = SharedMaterialOf(FindBySuffix(wheel, "Frame"));
    jersey.material = SharedMaterialOf(FindBySuffix(wheel, "Rider"));
    helmet.material = SharedMaterialOf(FindBySuffix(wheel, "Helmet"));
    for (Part* part : {&tyre, &rim, &frame, &jersey, &helmet}) {
        // Must be read before the first Paint, or a look's colour would be taken for the built
        // one.
        if (part->material) part->built = part->material->GetColor();
    }
    if (wheelRenderer && tyre.material && rim.material) {
        // Puts the rim's copy on the renderer; without this, colours set on the copy would not
        // show.
        wheelRenderer->SetSharedMaterials({tyre.material, rim.material});
    }
}

void LookPainter::Apply(const LookShop& shop) {
    for (LookKind kind : {LookKind::Tyre, LookKind::Frame, LookKind::Rider}) Paint(kind, shop.GetEquipped(kind));
}

void LookPainter::Set(Part& part, const Platform::Color* colour) {
    if (part.material) part.material->SetColor(colour ? *colour : part.built);
}

void LookPainter::Paint(LookKind kind, const Look* look) {
    switch (kind) {
        case LookKind::Tyre: {
            // Colours are set before the early returns because two looks can share a pattern:
            // going from one Blocks tyre to another changes both colours but not the mesh.
            Set(tyre, look ? &look->first : nullptr);
            const Tread wanted = look ? look->tread : Tread::Smooth;
            if (!wheelRenderer || !builtMesh || !tyre.material || !rim.material) return;
            if (look) treadMaterial->SetColor(look->second);
            if (wanted == tread) return;
            // Starts from the built mesh and not the current one, which may already have three
            // submeshes and would be refused by TreadMesh.
            std::shared_ptr<Platform::Mesh> marked = wanted == Tread::Smooth ? nullptr : TreadMesh(*builtMesh, wanted);
            if (marked) {
                wheelRenderer->SetMesh(std::move(marked));
                // Mesh and material list change together so that each submesh has its material.
                wheelRenderer->SetSharedMaterials({tyre.material, rim.material, treadMaterial});
                tread = wanted;
            } else {
                // Reached for a smooth tyre and also when TreadMesh refuses the mesh. The tread is
                // then recorded as Smooth, so the next patterned look tries again.
                wheelRenderer->SetMesh(builtMesh);
                wheelRenderer->SetSharedMaterials({tyre.material, rim.material});
                tread = Tread::Smooth;
            }
            return;
        }
        case LookKind::Frame:
            Set(rim, look ? &look->first : nullptr);
            Set(frame, look ? &look->second : nullptr);
            return;
        case LookKind::Rider:
            Set(jersey, look ? &look->first : nullptr);
            Set(helmet, look ? &look->second : nullptr);
            return;
    }
}

}  // namespace Velomire::UI
