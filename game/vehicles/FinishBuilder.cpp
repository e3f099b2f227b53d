#include "game/vehicles/FinishBuilder.h"

#include "game/levels/RoadCollider.h"
#include "game/levels/RoadMaterials.h"
#include "game/vehicles/Cannon.h"
#include "game/vehicles/Finish.h"
#include "game/vehicles/FinishCoinCollectTile.h"
#include "game/vehicles/FinishCoinCollectTileCollider.h"

#include "platform/engine/Layers.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/PhysicsWorld2D.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace Velomire {

using Platform::SceneObject;
using Platform::Vector2;
using Platform::Vector3;

namespace {

// The road's own order, so the tiles sit with the ground under both lanes.
constexpr int TileSortingOrder = -1;
// The tiles are thin slabs; ground drawn this far under each keeps the sky from showing below
// the finish, as under the road.
constexpr float GroundBelowTile = 30.0f;
// Generation puts the finish a metre past the track's end (its finish offset), so the road is
// laid on for that metre in front of the first tile, drawn and solid: the wheel rolls from the
// road onto the tiles instead of dropping into a gap and hopping off the first tile's corner, so
// the tile it stops on follows from how fast it crossed.
constexpr float ApronLength = 1.0f;
// The apron also reaches this far under the first tile. Its front face is one edge from the top
// down, the tile's and the ground's below it are two, and along such a joint a rasteriser leaves
// a crack of sky between the meshes; the tile, drawn after the apron, covers the overlap.
constexpr float ApronOverlap = 0.25f;
// How far the apron lies below the road's end, and the tiles' slab below the apron, world units:
// less than a wheel can be seen to drop, more than the contact slop a wheel rests in.
constexpr float StepDown = 0.01f;
// A bigger win bonus than this would dwarf everything else the coins measure.
constexpr int MaxWinCoinsMultiplier = 10;

std::string Number(float value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

void RequirePositive(Platform::ContentReadContext& context, bool& ok, const std::string& field, Vector3 v) {
    for (float c : {v.x, v.y, v.z}) {
        if (c > 0.0f && std::isfinite(c)) continue;
        context.Problem(field, "is (" + Number(v.x) + ", " + Number(v.y) + ", " + Number(v.z) +
                                   ") (expected world units above 0 on every axis)");
        ok = false;
        return;
    }
}

// The face a box turns towards the start of the track. A tile's always stands against the apron
// or the tile before it, so it is never seen; drawn, it would be laid over the road in front
// when the renderers' depth order (farther first) puts the tile after the apron, and the flush
// joint would show a step.
Platform::Mesh WithoutStartFace(Platform::Mesh box) {
    const std::vector<Vector3>& vertices = box.GetVertices();
    float start = std::numeric_limits<float>::max();
    for (const Vector3& v : vertices) start = std::min(start, v.x);
    const std::vector<int>& triangles = box.GetTriangles();
    std::vector<int> kept;
    kept.reserve(triangles.size());
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
        const auto onStart = [&](std::size_t k) { return vertices[static_cast<std::size_t>(triangles[k])].x == start; };
        if (onStart(i) && onStart(i + 1) && onStart(i + 2)) continue;
        kept.insert(kept.end(), {triangles[i], triangles[i + 1], triangles[i + 2]});
    }
    box.SetTriangles(std::move(kept));
    return box;
}

}  // namespace

Platform::ParticleSystem::Settings FinishBuilder::DefaultCannonParticles() {
    Platform::ParticleSystem::Settings s;
    s.capacity = 200;
    s.duration = 1.5f;
    s.burstCount = 120;
    s.lifetimeMin = 1.2f;
    s.lifetimeMax = 2.4f;
    s.speedMin = 6.0f;
    s.speedMax = 11.0f;
    s.spreadAngle = 50.0f;
    s.direction = {0.4f, 1.0f, 0.0f};
    s.startColorA = {1.0f, 0.85f, 0.1f, 1.0f};
    s.startColorB = {0.2f, 0.8f, 1.0f, 1.0f};
    s.sizeMin = 0.1f;
    s.sizeMax = 0.25f;
    return s;
}

bool FinishBuilder::Validate(const Values& values, Platform::ContentReadContext& context) {
    bool ok = true;
    RequirePositive(context, ok, "tileSize", values.tileSize);
    RequirePositive(context, ok, "prizeSize", values.prizeSize);
    if (!(values.labelFontSize > 0.0f) || !std::isfinite(values.labelFontSize)) {
        context.Problem("labelFontSize", "is " + Number(values.labelFontSize) + " (expected canvas units above 0)");
        ok = false;
    }
    if (values.winCoinsMultiplier < 1 || values.winCoinsMultiplier > MaxWinCoinsMultiplier) {
        context.Problem("winCoinsMultiplier", "is " + std::to_string(values.winCoinsMultiplier) +
                                                  " (expected a whole number from 1, no bonus, to " +
                                                  std::to_string(MaxWinCoinsMultiplier) + ")");
        ok = false;
    }
    if (!std::isfinite(values.tileCenterZ)) {
        context.Problem("tileCenterZ", "is " + Number(values.tileCenterZ) + " (expected a finite depth, e.g. 0.5)");
        ok = false;
    }
    return ok;
}

std::shared_ptr<Platform::Prefab> FinishBuilder::MakeTilePrefab(const Values& values) {
    const Vector3 size = values.tileSize;
    const float centerZ = values.tileCenterZ;
    const Platform::Color labelColor = values.labelColor;
    const float fontSize = values.labelFontSize;
    auto mesh = std::make_shared<Platform::Mesh>([&] {
        Platform::Mesh box = Platform::MeshBuilder::Box(size, TilePrefabName);
        std::vector<Vector3> vertices = box.GetVertices();
        for (Vector3& v : vertices) v += Vector3{size.x * 0.5f, -size.y * 0.5f, centerZ};
        box.SetVertices(std::move(vertices));
        return WithoutStartFace(std::move(box));
    }());
    auto material = std::make_shared<Platform::Material>("FinishTile");
    auto ground = std::make_shared<Platform::Mesh>([&] {
        const Vector3 groundSize{size.x, GroundBelowTile, size.z};
        Platform::Mesh box = Platform::MeshBuilder::Box(groundSize, "FinishGround");
        std::vector<Vector3> vertices = box.GetVertices();
        for (Vector3& v : vertices) v += Vector3{size.x * 0.5f, -size.y - groundSize.y * 0.5f, centerZ};
        box.SetVertices(std::move(vertices));
        return WithoutStartFace(std::move(box));
    }());

    return std::make_shared<Platform::Prefab>(TilePrefabName, [=](SceneObject& root) {
        Platform::Scene& scene = root.GetScene();
        auto& renderer = root.AddComponent<Platform::MeshRenderer>(mesh, material);
        renderer.SetSortingOrder(TileSortingOrder);

        // Painted like the road's front face, whose colour scheme the resources carry.
        std::vector<RoadMaterials*> roads = scene.GetResources().LoadAllAssets<RoadMaterials>();
        if (!roads.empty() && roads.front()->road01) {
            SceneObject& below = scene.CreateObject("Ground", &root);
            auto& groundRenderer = below.AddComponent<Platform::MeshRenderer>(ground, roads.front()->road01);
            groundRenderer.SetSortingOrder(TileSortingOrder);
        }

        SceneObject& label = scene.CreateObject("CoinLabel", &root);
        label.GetTransform().SetLocalPosition({size.x * 0.5f, -size.y * 0.5f, centerZ - size.z * 0.5f - 0.01f});
        auto& text = label.AddComponent<Platform::Text>();
        text.SetColor(labelColor);
        text.SetFontSize(fontSize);
        text.SetBold(true);

        auto& tile = root.AddComponent<FinishCoinCollectTile>();
        tile.renderer = &renderer;
        tile.coinText = {&text};
        // Some of the face is left clear at either end, so neighbouring amounts read apart.
        tile.labelFitWidth = size.x * 0.7f;

        Platform::BoxCollider2D::Def trigger;
        trigger.collider.isTrigger = true;
        trigger.collider.offset = {size.x * 0.5f, 0.0f};
        trigger.size = {size.x, 2.0f * TriggerSkin};
        root.AddComponent<Platform::BoxCollider2D>(trigger);
    });
}

FinishBuilder::Zone FinishBuilder::Build(Platform::Scene& scene, const Values& values, SceneObject* parent) {
    Platform::ContentProblems problems;
    Platform::ContentReadContext context{"FinishBuilder '" + values.name + "'", problems};
    Validate(values, context);
    if (!scene.FindSystem<Platform::PhysicsWorld2D>()) {
        context.Problem("scene", "has no PhysicsWorld2D (expected one for the tiles' colliders)");
    }
    if (!scene.FindSystem<Platform::TweenSystem>()) {
        context.Problem("scene", "has no TweenSystem (expected one for the tiles' flash)");
    }
    if (!problems.Empty()) {
        for (const std::string& line : problems.lines) Platform::Log::Error(line);
        return {};
    }

    Zone zone;
    zone.tilePrefab = MakeTilePrefab(values);
    scene.GetResources().AddPrefab(zone.tilePrefab);

    SceneObject& root = scene.CreateObject(values.name, parent);
    // Switched on at the end: the finish lays its tiles when created and needs its fields then.
    root.SetActive(false);
    zone.root = &root;
    root.GetTransform().SetLocalPosition(values.position);

    // The prize stands on the tiles' level just past the last one and is solid: a wheel that has
    // not stopped by then is stopped there, never lost off the end of the zone unsettled.
    SceneObject& prize = scene.CreateObject("FinishPrize", &root);
    const Vector3 prizeSize = values.prizeSize;
    Platform::Mesh prizeMesh = Platform::MeshBuilder::Box(prizeSize, "FinishPrize");
    std::vector<Vector3> prizeVertices = prizeMesh.GetVertices();
    for (Vector3& v : prizeVertices) v += Vector3{prizeSize.x * 0.5f, prizeSize.y * 0.5f, values.tileCenterZ};
    prizeMesh.SetVertices(std::move(prizeVertices));
    prize.AddComponent<Platform::MeshRenderer>(std::make_shared<Platform::Mesh>(std::move(prizeMesh)),
                                               std::make_shared<Platform::Material>("FinishPrize", values.prizeColor));
    Platform::BoxCollider2D::Def wall;
    wall.collider.offset = {prizeSize.x * 0.5f, prizeSize.y * 0.5f};
    wall.size = {prizeSize.x, prizeSize.y};
    prize.AddComponent<Platform::BoxCollider2D>(wall);
    zone.prize = &prize.GetTransform();

    // The tiles' solid part: one slab under the whole row, road that brakes the player's wheel.
    // A slab per tile would leave a joint every tile length, and a braking wheel pressed into
    // the surface catches on the next slab's edge and hops, so where it stopped would be luck.
    // For the same reason each surface lies a hair below the one before it (road, apron, slab):
    // the wheel rolls off an edge onto the next face instead of striking the next edge, which at
    // racing speed, or as the brake bites, kicks it into the air.
    SceneObject& tilesSolid = scene.CreateObject("FinishTilesSolid", &root);
    tilesSolid.SetLayer(Platform::Layers::Road);
    const float rowLength = values.tileSize.x * static_cast<float>(Finish::TilesCount);
    Platform::BoxCollider2D::Def rowBox;
    rowBox.collider.offset = {values.offset.x + rowLength * 0.5f,
                              values.offset.y - 2.0f * StepDown - values.tileSize.y * 0.5f};
    rowBox.size = {rowLength, values.tileSize.y};
    tilesSolid.AddComponent<Platform::BoxCollider2D>(rowBox);
    tilesSolid.AddComponent<FinishCoinCollectTileCollider>();
    tilesSolid.AddComponent<RoadCollider>();

    // The apron's solid part: road, level with the tiles' tops, ending where the first tile begins.
    SceneObject& apronSolid = scene.CreateObject("FinishApronSolid", &root);
    apronSolid.SetLayer(Platform::Layers::Road);
    Platform::BoxCollider2D::Def apronBox;
    apronBox.collider.offset = {values.offset.x - ApronLength * 0.5f,
                                values.offset.y - StepDown - values.tileSize.y * 0.5f};
    apronBox.size = {ApronLength, values.tileSize.y};
    apronSolid.AddComponent<Platform::BoxCollider2D>(apronBox);
    apronSolid.AddComponent<RoadCollider>();

    std::vector<RoadMaterials*> roads = scene.GetResources().LoadAllAssets<RoadMaterials>();
    if (!roads.empty() && roads.front()->road01 && roads.front()->road02) {
        const Vector3 tile = values.tileSize;
        Platform::MeshBuilder::ExtrusionDef apron;
        apron.name = "FinishApron";
        apron.outline = {{values.offset.x - ApronLength, values.offset.y},
                         {values.offset.x + ApronOverlap, values.offset.y}};
        apron.closed = false;
        apron.depth = RoadDrawDepth;
        apron.floorY = values.offset.y - tile.y - GroundBelowTile;
        SceneObject& apronObject = scene.CreateObject("FinishApron", &root);
        apronObject.GetTransform().SetLocalPosition({0.0f, 0.0f, RoadDrawFront});
        auto& apronRenderer = apronObject.AddComponent<Platform::MeshRenderer>();
        apronRenderer.SetMesh(std::make_shared<Platform::Mesh>(Platform::MeshBuilder::ExtrudeProfile(apron)));
        apronRenderer.SetSharedMaterials({roads.front()->road01, roads.front()->road02});
        apronRenderer.SetSortingOrder(TileSortingOrder);
    }

    SceneObject& cannonObject = scene.CreateObject("Cannon", &root);
    cannonObject.GetTransform().SetLocalPosition(values.cannonPosition);
    zone.particles = &cannonObject.AddComponent<Platform::ParticleSystem>(values.cannonParticles);
    zone.cannon = &cannonObject.AddComponent<Cannon>();

    zone.finish = &root.AddComponent<Finish>();
    zone.finish->offset = values.offset;
    zone.finish->localRotation = values.localRotation;
    zone.finish->coinCollectPrefab = zone.tilePrefab;
    zone.finish->finishPrize = zone.prize;
    zone.finish->winCoinsMultiplier = values.winCoinsMultiplier;

    root.SetActive(true);
    return zone;
}

}  // namespace Velomire
