#pragma once

#include "platform/engine/Prefab.h"

#include <nlohmann/json.hpp>

namespace Platform {
struct ContentReadContext;
}

namespace Velomire {

class RoadMaterials;

/// Reads road-block files (content kind "RoadBlock") and whole-track files (kind "Track") into
/// templates. Coordinates are block-local metres, x along the track, y up; the block's origin
/// (0, 0) is where it joins the previous block's end marker.
///
///     {
///       "type": "RoadBlock",
///       "block": 16,                         1 to 18: the LevelRoadBlock16 type, its own pool
///       "name": "RoadBlock16",               optional template name (default: the file name)
///       "end": [24, 1.5],                    the end marker; the next block starts here
///       "road": [                            surfaces the wheels roll on, at least one
///         {"points": [[0, 0], [6, 0], [9, 1.5], [24, 1.5]], "floor": -4}
///       ],
///       "solids": [                          closed outlines, solid from every side
///         {"points": [[12, 3], [16, 3], [16, 5], [12, 5]], "road": false}
///       ],
///       "coins": [[3, 0.8], {"from": [6, 0.8], "to": [9, 2.3], "count": 4}],
///       "speedTriggers": [{"from": 2, "to": 6, "speedMultiplier": 1.5}],
///       "motorTriggers": [{"from": 9, "to": 10, "bottom": 1, "top": 4, "useMotor": false}],
///       "cameraTriggers": [{"from": 8, "to": 9, "state": "jump"}],
///       "pieces": [{"at": [14, 2], "size": [1, 0.3]}, {"at": [16, 2], "points": [[0, 0], [1, 0], [0.5, 1]]}],
///       "sizeHints": [{"from": 6, "to": 12, "scale": 1}]
///     }
///
/// - `road[].points`: the surface from left to right (x never decreasing, so vertical steps are
///   fine). It must begin and end with a level edge; the reader lists the chain right to left so
///   it is solid from above, and puts its ghost vertices one unit out along those level ends so
///   wheels cross seams without a bump. One surface must start at [0, 0] and one must end at the
///   end marker. `floor` (optional, below every point; default: lowest point − 4) is where the
///   drawn front face stops. Road sits on the "Road" layer and carries RoadCollider.
/// - `solids[].points`: a simple polygon (either winding, 3 or more corners). `road` (default
///   true) says whether wheels count it as ground; false for low ceilings and walls.
/// - `coins`: one coin spawner per point [x, y] or [x, y, z], or a row {"from", "to", "count" ≥ 2}
///   of evenly spaced spawners including both ends.
/// - Trigger boxes span x from `from` to `to` and y from `bottom` (default −10) to `top` (default
///   30). Speed triggers set `speedMultiplier` (0 or more), motor triggers `useMotor`, camera
///   trigger places name a camera framing in `state`.
/// - `pieces`: loose physics bodies, only on blocks 16 and 17 and at least one there: a box
///   `size` [w, h] or a polygon `points` relative to `at`, optional `angle` (degrees), `density`
///   (kg/m², above 0, default 1) and `road` (default true). Their pose is restored on every reuse.
/// - `sizeHints`: zones from ≥ 0 to ≤ end x (from < to) with the favoured wheel `scale`, 0 small
///   … 1 big; stored on the block for bots.
/// - Every edge of every outline is longer than 5 mm. Unknown fields are errors.
///
/// A "Track" file is the same without `block`, `end` and `sizeHints`: a whole track for
/// Level.levelTemplate, made afresh for every level, so it may carry pieces anywhere.
///
/// Every problem is reported as `file: field: what is wrong (expected ...)`; a file with any
/// problem yields no template.
class RoadBlockReader {
public:
    RoadBlockReader() = delete;

    /// Reads a "RoadBlock" file; the builder is empty when a problem was reported.
    static Platform::Prefab::Builder ReadRoadBlock(const nlohmann::json& document,
                                                   Platform::ContentReadContext& context,
                                                   const RoadMaterials& materials);
    /// Reads a "Track" file; the builder is empty when a problem was reported.
    static Platform::Prefab::Builder ReadTrack(const nlohmann::json& document, Platform::ContentReadContext& context,
                                               const RoadMaterials& materials);
};

}  // namespace Velomire
