#pragma once

#include "game/levels/RoadMaterials.h"

#include "platform/engine/Color.h"
#include "platform/engine/Vector3.h"
#include "platform/render/ParticleSystem.h"

#include <memory>
#include <string>

namespace Platform {
class Prefab;
class Scene;
class SceneObject;
class Transform;
struct ContentReadContext;
}  // namespace Platform

namespace Velomire {

class Cannon;
class Finish;

/// Builds the finish zone the way the scene would have saved it: the Finish with its tile
/// template (registered with the scene's resources), the prize after the last tile and the
/// particle cannon at the finish line. A tile's top face lies at its origin's height and the
/// tile runs from its origin along +x; it spans both depth lanes. Its trigger area is a thin
/// skin around the top face, so a wheel enters a tile when its lowest point rolls onto it (a
/// wheel bouncing over a tile never enters it). The row's solid part is one slab under all the
/// tiles (FinishCoinCollectTileCollider, road for the ground detector), and a solid apron joins
/// it to the road's end.
/// The scene needs TweenSystem and PhysicsWorld2D.
class FinishBuilder {
public:
    /// The values a content file gives the finish zone.
    struct Values {
        /// Name of the zone's root object.
        std::string name = "Finish";
        /// Where the zone starts before the first reset moves it to the track's end.
        Platform::Vector3 position;
        /// Local position of the first tile's origin.
        Platform::Vector3 offset{0.0f, 0.0f, 0.0f};
        /// Local rotation of every tile, Euler degrees.
        Platform::Vector3 localRotation;
        /// Tile length (x), thickness (y) and depth (z), world units. Usually (2.5, 0.5, 2.8): as
        /// deep as the road is drawn, so the tiles carry its front face and top on unbroken.
        Platform::Vector3 tileSize{2.5f, 0.5f, RoadDrawDepth};
        /// Depth of the tiles' middle; by default the drawn road's, under both lanes (z = 0 and 1).
        float tileCenterZ = RoadDrawFront + RoadDrawDepth * 0.5f;
        /// Colour of the coin labels.
        Platform::Color labelColor = Platform::Color::White();
        /// Size of the coin labels, canvas units.
        float labelFontSize = 48.0f;
        /// Size of the prize box standing after the last tile, solid: it stops a wheel still rolling.
        Platform::Vector3 prizeSize{1.5f, 1.5f, 1.5f};
        /// Colour of the prize box.
        Platform::Color prizeColor{1.0f, 0.8f, 0.1f, 1.0f};
        /// The cannon's local position.
        Platform::Vector3 cannonPosition{0.0f, 0.0f, 2.0f};
        /// The coins won on a level are multiplied by this when the player crossed first (1: no bonus).
        int winCoinsMultiplier = 1;
        /// The cannon's particles.
        Platform::ParticleSystem::Settings cannonParticles = DefaultCannonParticles();
    };

    /// What was built.
    struct Zone {
        /// The zone's root object, carrying the Finish; nullptr when nothing was built.
        Platform::SceneObject* root = nullptr;
        /// The finish with its 21 tiles.
        Finish* finish = nullptr;
        /// The prize after the last tile.
        Platform::Transform* prize = nullptr;
        /// The cannon at the finish line.
        Cannon* cannon = nullptr;
        /// The cannon's particles.
        Platform::ParticleSystem* particles = nullptr;
        /// The tile template, also registered with the scene's resources.
        std::shared_ptr<Platform::Prefab> tilePrefab;
    };

    /// Name of the tile template.
    static constexpr const char* TilePrefabName = "FinishCoinCollectTile";
    /// Half the height of a tile's trigger skin around its top face, world units.
    static constexpr float TriggerSkin = 0.08f;

    FinishBuilder() = delete;

    /// A confetti burst, up and forward.
    static Platform::ParticleSystem::Settings DefaultCannonParticles();
    /// Checks the values, reporting each problem as `field: what is wrong (expected ...)` in
    /// `context`; true when there is none.
    static bool Validate(const Values& values, Platform::ContentReadContext& context);
    /// The template of one tile: FinishCoinCollectTile with its renderer (own material) and coin
    /// label on the root, and the trigger skin. The solid part is the zone's one slab (Build).
    static std::shared_ptr<Platform::Prefab> MakeTilePrefab(const Values& values);
    /// Builds the zone under `parent` or at the scene root and registers the tile template with the
    /// scene's resources. Values with problems build nothing: every problem is logged as an error
    /// and the zone comes back empty (root nullptr).
    static Zone Build(Platform::Scene& scene, const Values& values, Platform::SceneObject* parent = nullptr);
};

}  // namespace Velomire
