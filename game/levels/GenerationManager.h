#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Vector3.h"

#include <array>
#include <optional>
#include <typeindex>
#include <vector>

namespace Platform {
class SceneObject;
}

namespace Velomire {

class Level;

/// Builds the current level's track on every reset: road blocks from the pools chained end to
/// start, or one ready-made whole track, and publishes where the race ends and where the finish
/// zone goes. One per game scene.
class GenerationManager : public Platform::Component {
public:
    /// World position where the track starts. Usually (0, 0, 0).
    Platform::Vector3 offset;
    /// Euler angles in degrees given to every road block. Usually (0, 0, 0).
    Platform::Vector3 rotation;
    /// Scale given to every road block. Usually (1, 1, 1).
    Platform::Vector3 scale{1.0f, 1.0f, 1.0f};
    /// Added to the track's end x to give the level length, metres. Usually 0 to 2.
    float finishLength = 0.0f;
    /// Added to the track's end point to give the finish zone's position, metres.
    Platform::Vector3 finishOffset;
    /// The level list in play order; it repeats from the first entry after the last.
    std::vector<Level*> levels;
    /// The instance of a whole-track template, or nullptr.
    Platform::SceneObject* spawnedLevel = nullptr;

    /// Block number → road-block class: entry 0 names no block, entry k is LevelRoadBlockk.
    static const std::array<std::optional<std::type_index>, 19> blockTypes;

    /// The x coordinate at which the race ends on the current track; 0 before the first build.
    static float GetLevelLength() { return levelLength; }
    /// Where the finish zone goes on the current track; zero before the first build.
    static Platform::Vector3 GetFinishPosition() { return finishPosition; }

    /// Both published values back to 0, as at launch.
    static void ResetForTests();

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    void OnPreReset();
    void SpawnLevel();
    /// Lays the level's blocks from `position` on; returns where the last one ends.
    Platform::Vector3 SpawnBlocks(const Level& level, Platform::Vector3 position);

    static float levelLength;
    static Platform::Vector3 finishPosition;
};

}  // namespace Velomire
