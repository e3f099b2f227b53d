#pragma once

namespace Platform {
class Resources;
struct ContentProblems;
}  // namespace Platform

namespace Velomire {

/// Registers the readers of the content kinds of the track and the game settings: "RoadBlock",
/// "Track" (RoadBlockReader), "Level" (LevelReader) and "GameSettings". It also adds the one
/// RoadMaterials asset the blocks are drawn with (find it with LoadAllAssets<RoadMaterials>()).
/// Call it before loading the asset folder.
void RegisterContentKinds(Platform::Resources& resources);

/// Checks what a single file cannot tell, once everything is loaded: there is at least one level;
/// every block number a level uses has a road-block template (with an end marker); and every
/// level template exists and is not a pooled template. Links Level::levelTemplate on the way.
/// Problems are added as `file: field: what is wrong (expected ...)`.
void CheckContent(Platform::Resources& resources, Platform::ContentProblems& problems);

}  // namespace Velomire
