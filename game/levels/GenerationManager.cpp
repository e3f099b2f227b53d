/*
 * Rebuilds the track whenever PreReset is raised: the previous whole-track instance goes, the
 * level number picks an entry of the list, and that entry is either instantiated as one template
 * or chained from pooled blocks. Both ways yield an end point, from which the class-level finish
 * position and level length are published. GameManager requests the level advance and returns
 * pooled elements before raising PreReset, and the build relies on that order.
 */
#include "game/levels/GenerationManager.h"

#include "game/levels/BlockKinds.h"
#include "game/levels/Level.h"
#include "game/levels/LevelRoadBlock.h"
#include "game/levels/LevelsManager.h"

#include "framework/events/Events.h"
#include "framework/pool/PoolsManager.h"

#include "platform/engine/Errors.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Transform.h"

#include <string>

namespace Velomire {

using Quarnix::Callback;
using Quarnix::Events;
using Quarnix::Pool::PoolsManager;

// type_index has no default constructor, hence the optionals. Entry 0 stays empty, so a block
// number indexes the array directly.
const std::array<std::optional<std::type_index>, 19> GenerationManager::blockTypes = [] {
    std::array<std::optional<std::type_index>, 19> types;
    for (const BlockKinds::Kind& kind : BlockKinds::All()) types[static_cast<std::size_t>(kind.number)] = kind.type;
    return types;
}();

float GenerationManager::levelLength = 0.0f;
Platform::Vector3 GenerationManager::finishPosition;

void GenerationManager::ResetForTests() {
    levelLength = 0.0f;
    finishPosition = {};
}

void GenerationManager::OnCreate() { Events::PreReset += Callback<>::Bind<&GenerationManager::OnPreReset>(this); }

void GenerationManager::OnDestroy() { Events::PreReset -= Callback<>::Bind<&GenerationManager::OnPreReset>(this); }

void GenerationManager::OnPreReset() {
    // Pooled blocks are already back in their pools: the reset returns them before PreReset.
    if (spawnedLevel) {
        GetScene().Destroy(*spawnedLevel);
        // Without this, a reset after a block-built level would destroy the same object again.
        spawnedLevel = nullptr;
    }
    SpawnLevel();
}

void GenerationManager::SpawnLevel() {
    if (levels.empty()) {
        Platform::Refuse("GenerationManager on '" + GetObject().GetName() + "'",
                         "it has no levels: the track cannot be built (expected at least one Level).");
        // Leaves the published values of the previous build as they were.
        return;
    }
    // Kept signed so that the wrap below works for negative numbers. With 5 levels, level 7 gives
    // 6 % 5 = 1, the second entry; a stored -3 gives -4 % 5 = -4, then -4 + 5 = 1, the same entry.
    const int count = static_cast<int>(levels.size());
    // A damaged store could hold a negative count; the list still wraps instead of running off its start.
    const int index = ((LevelsManager::GetLevel() - 1) % count + count) % count;
    const Level* level = levels[static_cast<std::size_t>(index)];
    Platform::Vector3 position = offset;

    if (level->HasLevelTemplate()) {
        const Platform::Prefab* prefab = level->levelTemplate;
        // Covers a level whose template was named but never linked by CheckContent.
        if (!prefab) prefab = GetScene().GetResources().FindPrefab(level->levelTemplateName);
        if (prefab) {
            spawnedLevel = &GetScene().Instantiate(*prefab);
            // A whole track takes only the offset; `rotation` and `scale` apply to blocks alone.
            spawnedLevel->GetTransform().SetPositionAndRotation(offset, Platform::Quaternion::Identity());
        } else {
            Platform::Log::Error("Level '" + level->name + "': no template named '" + level->levelTemplateName +
                                 "' in the resources; the track is left empty.");
        }
        // Runs even when no template was found, so the finish is still published for an empty
        // track.
        position = level->endPosition + offset;
    } else {
        position = SpawnBlocks(*level, position);
    }

    finishPosition = position + finishOffset;
    // A coordinate, not a distance, and independent of finishOffset: a track ending at x = 120
    // with finishLength 2 gives 122, wherever the finish zone is put.
    levelLength = position.x + finishLength;
}

// `position` moves on only when a laid block has an end marker, so a skipped number leaves no gap:
// the next block starts where the last one ended. If nothing is laid, the starting point is
// returned unchanged.
Platform::Vector3 GenerationManager::SpawnBlocks(const Level& level, Platform::Vector3 position) {
    for (std::size_t i = 0; i < level.blocks.size(); ++i) {
        const int number = level.blocks[i];
        const std::string where =
            "Level '" + level.name + "' block " + std::to_string(i) + " (number " + std::to_string(number) + ")";
        if (number < 1 || number >= static_cast<int>(blockTypes.size())) {
            Platform::Log::Error(where + " is not a block number (expected " + BlockKinds::Expected() + "); skipped.");
            continue;
        }
        // The range test above must come first: it keeps out the empty entry 0 and indexes past
        // the array.
        const std::type_index type = *blockTypes[static_cast<std::size_t>(number)];
        if (!PoolsManager::FindPool(type)) {
            Platform::Log::Error(where + " has no template in the resources; skipped.");
            continue;
        }
        const Platform::Vector3 start = position;
        // The unchecked cast relies on blockTypes holding only LevelRoadBlock classes.
        auto* block = static_cast<LevelRoadBlock*>(
            PoolsManager::RetrieveElement(type, [this, start](Quarnix::Pool::PoolableElement* element) {
                element->SetScale(scale);
                element->SetPosition(start);
                element->SetRotation(rotation);
            }));
        if (block->endPosition) {
            // Read only after the callback has scaled, placed and turned the block, as the next
            // block starts from this point.
            position = block->endPosition->GetPosition();
        } else {
            Platform::Log::Error(where + " has no endPosition marker; the next block starts on top of it.");
        }
    }
    return position;
}

}  // namespace Velomire
