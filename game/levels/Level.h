#pragma once

#include "platform/engine/DataAsset.h"
#include "platform/engine/Vector3.h"

#include <string>
#include <vector>

namespace Platform {
class Prefab;
}

namespace Velomire {

/// One level: the road blocks to chain, in track order, or one ready-made whole track.
class Level : public Platform::DataAsset {
public:
    /// Block numbers that the authoring draw picks from; 1 opens every level and 10 is never drawn.
    static constexpr int DrawableBlocks[] = {2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16, 17, 18};

    /// Road-block numbers in track order, each 1 to 18. Usually 7 or 8, starting with 1.
    std::vector<int> blocks;
    /// A ready-made template of the whole track; when set, `blocks` is ignored.
    const Platform::Prefab* levelTemplate = nullptr;
    /// The template's name as content gives it; CheckContent looks it up into `levelTemplate`.
    std::string levelTemplateName;
    /// End point of the whole-track template relative to its origin, world units.
    Platform::Vector3 endPosition;
    /// Authoring switch: when on, OnValidate fills `blocks` at random and switches it off.
    bool generate = false;

    /// True when the level names a whole-track template, linked or not yet.
    bool HasLevelTemplate() const { return levelTemplate != nullptr || !levelTemplateName.empty(); }

    /// The authoring step run after a value changes: with `generate` on, switches it off and makes
    /// `blocks` 1 followed by 6 or 7 distinct numbers of DrawableBlocks (7 with chance one half).
    void OnValidate();
};

}  // namespace Velomire
