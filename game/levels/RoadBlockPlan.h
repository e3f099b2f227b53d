#pragma once

#include "game/levels/LevelRoadBlock.h"

#include "platform/engine/Vector2.h"
#include "platform/engine/Vector3.h"

#include <string>
#include <vector>

namespace Velomire {

/// What one road-block or track file describes, checked and in block-local metres: what
/// RoadBlockParser makes of the JSON and RoadBlockBuilder turns into scene objects.
struct RoadBlockPlan {
    /// Trigger boxes reach this far below and above the road unless the file says otherwise.
    static constexpr float TriggerBottom = -10.0f;
    static constexpr float TriggerTop = 30.0f;

    /// An axis-aligned trigger area.
    struct Box {
        float from = 0.0f;
        float to = 0.0f;
        float bottom = TriggerBottom;
        float top = TriggerTop;
    };

    /// A surface the wheels roll on, left to right, drawn down to `floor`.
    struct Surface {
        std::vector<Platform::Vector2> points;
        float floor = 0.0f;
    };

    /// A closed outline, solid from every side.
    struct Solid {
        std::vector<Platform::Vector2> points;
        bool road = true;
    };

    struct SpeedTrigger {
        Box box;
        float speedMultiplier = 1.0f;
    };

    struct MotorTrigger {
        Box box;
        bool useMotor = false;
    };

    struct CameraPlace {
        Box box;
        std::string state;
    };

    /// A loose physics body: a box `size` across, or the outline `points`, both around `at`.
    struct Piece {
        Platform::Vector2 at;
        bool isBox = true;
        Platform::Vector2 size;
        /// The corners relative to `at`; for a box, its four corners.
        std::vector<Platform::Vector2> points;
        float angle = 0.0f;
        float density = 1.0f;
        bool road = true;
    };

    /// A whole track (no block number, end marker or size hints) rather than a pooled block.
    bool isTrack = false;
    /// The block number, 1 to 18; 0 for a track.
    int block = 0;
    Platform::Vector3 end;
    std::vector<Surface> road;
    std::vector<Solid> solids;
    std::vector<Platform::Vector3> coins;
    std::vector<SpeedTrigger> speedTriggers;
    std::vector<MotorTrigger> motorTriggers;
    std::vector<CameraPlace> cameraTriggers;
    std::vector<Piece> pieces;
    std::vector<LevelRoadBlock::SizeHint> sizeHints;
};

}  // namespace Velomire
