#pragma once

#include "app/BotStrategy.h"

#include <vector>

namespace Platform {
class Camera;
class Scene;
struct Vector3;
}  // namespace Platform

namespace Velomire {
class LevelRoadBlock;
}

namespace Velomire::App {

/// What a bot sees of a race, read the way a player reads it off the screen: its own wheel, and
/// the road's size hints only where the camera shows that road. The road and the camera are read
/// live at every question, so a block the pool switches off, or a camera that moves or widens its
/// lens, changes what the bot sees at once.
class BotPerception {
public:
    /// Takes the scene's road blocks that are switched on as the road to read; call it at each
    /// race's start, once the level's blocks stand where they race.
    void ReadRoad(const Platform::Scene& scene);
    /// Reads the picture of this camera; nullptr (the default) for the game camera, whichever is
    /// published at the time. With no camera at all the whole road counts as on screen.
    void SetCamera(const Platform::Camera* fixed) { camera = fixed; }

    /// The race `raceSeconds` after the start signal: the player's wheel and the road ahead of it.
    /// Without a player wheel, a view that reads no road.
    BotView See(float raceSeconds) const;
    /// The size the road asks for at world x, read only where that road is on screen; negative
    /// where the road says nothing there or that stretch is out of the picture.
    float FavouredScaleAt(float worldX) const;
    /// World x of the furthest road ahead of the wheel at `wheelX` that the camera shows without a
    /// break (a gap between blocks or the road leaving the picture); `wheelX` itself when the road
    /// just ahead is already out of sight.
    float ViewAheadX(float wheelX) const;

private:
    /// The switched-on block whose road runs through world x, or nullptr.
    const LevelRoadBlock* BlockAt(float worldX) const;
    static float RoadHeightAt(const LevelRoadBlock& block, float worldX);
    /// Whether the camera shows a world point, as it frames the race right now.
    bool OnScreen(Platform::Vector3 world) const;

    std::vector<LevelRoadBlock*> blocks;
    const Platform::Camera* camera = nullptr;
};

}  // namespace Velomire::App
