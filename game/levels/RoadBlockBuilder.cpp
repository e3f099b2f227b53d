/*
 * Makes the scene objects of a road template from a plan, in two stages. Prepare runs once: it
 * takes over the plan, has MakeMeshes build the meshes, and returns a function holding both. That
 * function calls Build for every copy of the template, which adds fresh objects, colliders and
 * components under the given root while meshes and materials are shared between copies. The mesh
 * lists run parallel to the plan's lists, so Build picks a mesh by the index of its plan entry.
 * Plan errors are not reported here; the plan is expected to have passed its checks already.
 */
#include "game/levels/RoadBlockBuilder.h"

#include "game/levels/BlockKinds.h"
#include "game/levels/CameraTriggerPlace.h"
#include "game/levels/GameLayers.h"
#include "game/levels/LevelRoadBlock.h"
#include "game/levels/RoadCollider.h"
#include "game/levels/RoadLook.h"
#include "game/levels/RoadMaterials.h"
#include "game/levels/RoadSurfaceMesh.h"
#include "game/vehicles/CharacterSpeedMultiplierTrigger.h"
#include "game/vehicles/CharacterUseMotorTrigger.h"
#include "game/vehicles/CoinSpawner.h"

#include "framework/utils/RagdollRestore.h"

#include "platform/engine/Layers.h"
#include "platform/engine/Quaternion.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/ChainCollider2D.h"
#include "platform/physics/PolygonCollider2D.h"
#include "platform/physics/RigidBody2D.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"

#include <memory>
#include <string>
#include <vector>

namespace Velomire {

namespace {

using Platform::Vector2;
using Box = RoadBlockPlan::Box;

// Drawn before the wheels whatever the depth: one renderer's sort depth stands for its whole
// mesh, and a road reaching 30 m down and across both lanes would otherwise be drawn over the
// wheel behind its middle. The wheels only ever stand on or beside the ground, never inside it.
constexpr int GroundSortingOrder = -1;

/// The plan with the meshes every copy of the template shares.
struct Prepared {
    RoadBlockPlan plan;
    // One mesh per entry of plan.road, in the same order; solidMeshes and pieceMeshes follow
    // plan.solids and plan.pieces the same way.
    std::vector<std::shared_ptr<Platform::Mesh>> roadMeshes;
    std::vector<std::shared_ptr<Platform::Mesh>> solidMeshes;
    std::vector<std::shared_ptr<Platform::Mesh>> pieceMeshes;
    /// Per road surface: true when it is drawn wholly in a marked paint.
    std::vector<bool> paintedRoad;
    /// True when the first surface carries marked stretches in a third submesh.
    bool markedMain = false;
    std::vector<RoadLook::Stretch> stretches;
};

// Shared handles copied out of RoadMaterials, so the builder function keeps the materials alive
// without holding on to the object they came from.
struct Palette {
    std::shared_ptr<Platform::Material> road01;
    std::shared_ptr<Platform::Material> road02;
    std::shared_ptr<Platform::Material> marked;
    std::shared_ptr<Platform::Material> pieces;
};

// Fills everything in Prepared but the plan, which must be in place first. Each loop appends one
// mesh per plan entry and skips none, since Build looks them up by index.
void MakeMeshes(Prepared& prepared) {
    const RoadBlockPlan& plan = prepared.plan;
    prepared.stretches = RoadLook::Find(plan);
    for (std::size_t i = 0; i < plan.road.size(); ++i) {
        const RoadBlockPlan::Surface& s = plan.road[i];
        Platform::MeshBuilder::ExtrusionDef def;
        def.name = "Road " + std::to_string(i);
        def.outline = s.points;
        def.closed = false;
        def.depth = RoadDrawDepth;
        def.floorY = s.floor;
        // A raised piece is marked whole; the first surface only along its marked stretches, the
        // slowing patches before the gaps they lie in.
        const RoadSurfaceMesh::Paint* whole = nullptr;
        std::vector<RoadSurfaceMesh::TopMark> marks;
        for (RoadLook::Kind kind :
             {RoadLook::Kind::Slow, RoadLook::Kind::Gap, RoadLook::Kind::Deck, RoadLook::Kind::Ceiling}) {
            // The kinds are walked in the outer loop, so marks come out grouped by kind and not by
            // x. For a raised piece a later kind replaces an earlier one: with both a Gap and a
            // Deck stretch on surface 1, whole ends up as the Deck paint.
            for (const RoadLook::Stretch& stretch : prepared.stretches) {
                if (stretch.surface != static_cast<int>(i) || stretch.kind != kind) continue;
                if (i == 0)
                    marks.push_back({stretch.from, stretch.to, &RoadLook::PaintFor(kind), RoadMarkedDepth});
                else
                    whole = &RoadLook::PaintFor(kind);
            }
        }
        // A surface that RoadSurfaceMesh cannot dress falls back to a plain extrusion, and both
        // flags come out false for it, so Build hands it the two ordinary road materials whatever
        // stretches lie on it.
        const bool dressed = RoadSurfaceMesh::CanDress(def.outline, def.floorY);
        prepared.paintedRoad.push_back(dressed && whole);
        if (i == 0) prepared.markedMain = dressed && !marks.empty();
        Platform::Mesh mesh =
            !dressed ? Platform::MeshBuilder::ExtrudeProfile(def)
            : whole  ? RoadSurfaceMesh::BuildPainted(def.outline, def.floorY, RoadMarkedDepth, def.name, *whole)
                     : RoadSurfaceMesh::Build(def.outline, def.floorY, def.depth, def.name,
                                             i == 0 ? marks : std::vector<RoadSurfaceMesh::TopMark>{});
        prepared.roadMeshes.push_back(std::make_shared<Platform::Mesh>(std::move(mesh)));
    }
    for (std::size_t i = 0; i < plan.solids.size(); ++i) {
        Platform::MeshBuilder::ExtrusionDef def;
        def.name = "Solid " + std::to_string(i);
        def.outline = plan.solids[i].points;
        def.depth = RoadDrawDepth;
        prepared.solidMeshes.push_back(std::make_shared<Platform::Mesh>(Platform::MeshBuilder::ExtrudeProfile(def)));
    }
    for (std::size_t i = 0; i < plan.pieces.size(); ++i) {
        Platform::MeshBuilder::ExtrusionDef def;
        def.name = "Piece " + std::to_string(i);
        def.outline = plan.pieces[i].points;
        def.depth = RoadDrawDepth;
        prepared.pieceMeshes.push_back(std::make_shared<Platform::Mesh>(Platform::MeshBuilder::ExtrudeProfile(def)));
    }
}

// Hangs the mesh on a child of its own, so the shift along z to RoadDrawFront moves the drawing
// and leaves the owner's collider where it is. The materials are matched to the mesh's submeshes
// by position, so their number and order must suit how MakeMeshes built it.
void AddDrawing(Platform::SceneObject& owner, const std::shared_ptr<Platform::Mesh>& mesh,
                std::vector<std::shared_ptr<Platform::Material>> materials) {
    Platform::SceneObject& drawing = owner.GetScene().CreateObject("Mesh", &owner);
    drawing.GetTransform().SetLocalPosition({0.0f, 0.0f, RoadDrawFront});
    auto& renderer = drawing.AddComponent<Platform::MeshRenderer>();
    renderer.SetSortingOrder(GroundSortingOrder);
    renderer.SetMesh(mesh);
    renderer.SetSharedMaterials(std::move(materials));
}

// A part that is not road keeps the layer it was created with and gets no RoadCollider. Build
// calls this before it adds the part's collider, so the layer is already set by then.
void MarkRoad(Platform::SceneObject& object, bool road) {
    if (!road) return;
    object.SetLayer(GameLayers::RoadLayer);
    object.AddComponent<RoadCollider>();
}

// The box's edges become a centre and a size, because the collider is centred on its object. From
// 4 to 10 and bottom -2 to top 6 gives an object at (7, 2) with a collider 6 wide and 8 high. The
// caller adds the component that carries the trigger's setting.
Platform::SceneObject& AddTriggerBox(Platform::SceneObject& root, const std::string& name, const Box& box) {
    Platform::SceneObject& object = root.GetScene().CreateObject(name, &root);
    object.GetTransform().SetLocalPosition({(box.from + box.to) * 0.5f, (box.bottom + box.top) * 0.5f, 0.0f});
    Platform::BoxCollider2D::Def def;
    def.collider.isTrigger = true;
    def.size = {box.to - box.from, box.top - box.bottom};
    object.AddComponent<Platform::BoxCollider2D>(def);
    return object;
}

void Build(const Prepared& prepared, const Palette& materials, Platform::SceneObject& root) {
    const RoadBlockPlan& plan = prepared.plan;
    Platform::Scene& scene = root.GetScene();
    if (!plan.isTrack) {
        // Needs plan.block to be a number BlockKinds knows. A track has no block number and skips
        // this whole branch, end marker included.
        const BlockKinds::Kind& kind = *BlockKinds::Find(plan.block);
        LevelRoadBlock& block = kind.addTo(root);
        block.sizeHints = plan.sizeHints;
        for (const RoadLook::Stretch& stretch : prepared.stretches)
            block.markedStretches.push_back({stretch.kind, stretch.from, stretch.to, stretch.scale});
        if (kind.carriesPieces) root.AddComponent<Quarnix::Utils::RagdollRestore>();
        Platform::SceneObject& marker = scene.CreateObject("endPosition", &root);
        marker.GetTransform().SetLocalPosition(plan.end);
        block.endPosition = &marker.GetTransform();
    }

    for (std::size_t i = 0; i < plan.road.size(); ++i) {
        const RoadBlockPlan::Surface& s = plan.road[i];
        Platform::SceneObject& part = scene.CreateObject("Road " + std::to_string(i), &root);
        MarkRoad(part, true);
        // Listed right to left, so the solid side of the one-sided chain faces up.
        Platform::ChainCollider2D::Def def;
        def.points.assign(s.points.rbegin(), s.points.rend());
        // The chain's neighbour points lie one metre out and level with its ends, which lets
        // wheels roll over a seam between blocks without catching on the end corner. For a surface
        // from (0, 0) to (20, 3) the list starts at (20, 3), with (21, 3) before it and (-1, 0)
        // after it.
        def.prevVertex = s.points.back() + Vector2(1.0f, 0.0f);
        def.nextVertex = s.points.front() - Vector2(1.0f, 0.0f);
        part.AddComponent<Platform::ChainCollider2D>(def);
        // The material list follows the mesh: a wholly painted surface takes the marked paint
        // twice, the first surface gains a third material when it has marked stretches, and the
        // rest take the two road materials.
        if (prepared.paintedRoad[i])
            AddDrawing(part, prepared.roadMeshes[i], {materials.marked, materials.marked});
        else if (i == 0 && prepared.markedMain)
            AddDrawing(part, prepared.roadMeshes[i], {materials.road01, materials.road02, materials.marked});
        else
            AddDrawing(part, prepared.roadMeshes[i], {materials.road01, materials.road02});
    }

    for (std::size_t i = 0; i < plan.solids.size(); ++i) {
        Platform::SceneObject& part = scene.CreateObject("Solid " + std::to_string(i), &root);
        MarkRoad(part, plan.solids[i].road);
        Platform::PolygonCollider2D::Def def;
        def.paths = {plan.solids[i].points};
        part.AddComponent<Platform::PolygonCollider2D>(def);
        AddDrawing(part, prepared.solidMeshes[i], {materials.road01, materials.road02});
    }

    // The spawners are placed without coins being asked for; in a block that happens when
    // LevelRoadBlock::OnRetrieved calls Spawn on each of them.
    for (std::size_t i = 0; i < plan.coins.size(); ++i) {
        Platform::SceneObject& spawner = scene.CreateObject("CoinSpawner " + std::to_string(i), &root);
        spawner.GetTransform().SetLocalPosition(plan.coins[i]);
        spawner.AddComponent<CoinSpawner>();
    }

    for (std::size_t i = 0; i < plan.speedTriggers.size(); ++i) {
        Platform::SceneObject& object =
            AddTriggerBox(root, "SpeedTrigger " + std::to_string(i), plan.speedTriggers[i].box);
        auto& trigger = object.AddComponent<CharacterSpeedMultiplierTrigger>();
        trigger.speedMultiplier = plan.speedTriggers[i].speedMultiplier;
        trigger.OnValidate();
    }
    for (std::size_t i = 0; i < plan.motorTriggers.size(); ++i) {
        Platform::SceneObject& object =
            AddTriggerBox(root, "MotorTrigger " + std::to_string(i), plan.motorTriggers[i].box);
        auto& trigger = object.AddComponent<CharacterUseMotorTrigger>();
        trigger.useMotor = plan.motorTriggers[i].useMotor;
        trigger.OnValidate();
    }
    for (std::size_t i = 0; i < plan.cameraTriggers.size(); ++i) {
        Platform::SceneObject& object =
            AddTriggerBox(root, "CameraTrigger " + std::to_string(i), plan.cameraTriggers[i].box);
        object.AddComponent<CameraTriggerPlace>().stateName = plan.cameraTriggers[i].state;
    }

    for (std::size_t i = 0; i < plan.pieces.size(); ++i) {
        const RoadBlockPlan::Piece& p = plan.pieces[i];
        Platform::SceneObject& piece = scene.CreateObject("Piece " + std::to_string(i), &root);
        piece.GetTransform().SetLocalPosition({p.at.x, p.at.y, 0.0f});
        piece.GetTransform().SetLocalRotation(Platform::Quaternion::Euler(0.0f, 0.0f, p.angle));
        MarkRoad(piece, p.road);
        // Of the parts made in this function the loose pieces alone get a body, which lets physics
        // move them. Mass is density times area, so a 2 by 1 m box at density 0.5 weighs 1 kg.
        piece.AddComponent<Platform::RigidBody2D>();
        if (p.isBox) {
            Platform::BoxCollider2D::Def def;
            def.collider.density = p.density;
            def.size = p.size;
            piece.AddComponent<Platform::BoxCollider2D>(def);
        } else {
            Platform::PolygonCollider2D::Def def;
            def.collider.density = p.density;
            def.paths = {p.points};
            piece.AddComponent<Platform::PolygonCollider2D>(def);
        }
        AddDrawing(piece, prepared.pieceMeshes[i], {materials.pieces, materials.pieces});
    }
}

}  // namespace

// The meshes are built before the function is returned, so placing a copy costs no mesh work. The
// captured pointer is to const, as all copies read the same Prepared, and it keeps plan and meshes
// alive as long as the returned function exists.
Platform::Prefab::Builder RoadBlockBuilder::Prepare(RoadBlockPlan plan, const RoadMaterials& materials) {
    auto prepared = std::make_shared<Prepared>();
    prepared->plan = std::move(plan);
    MakeMeshes(*prepared);
    Palette palette{materials.road01, materials.road02, materials.marked, materials.pieces};
    return [prepared = std::shared_ptr<const Prepared>(prepared), palette](Platform::SceneObject& root) {
        Build(*prepared, palette, root);
    };
}

}  // namespace Velomire
