/*
 * Teaches the resource store to read the game's content kinds, then cross-checks what was loaded.
 * Registration comes first, because loading needs the readers; the check runs after loading, since
 * it compares templates and levels with one another. The check gathers problems and carries on
 * instead of stopping at the first one. It also stores each template it accepts in its level,
 * where GenerationManager picks it up.
 */
#include "game/levels/Content.h"

#include "game/flow/GameSettings.h"
#include "game/levels/Level.h"
#include "game/levels/LevelReader.h"
#include "game/levels/LevelRoadBlock.h"
#include "game/levels/RoadBlockReader.h"
#include "game/levels/RoadMaterials.h"

#include "framework/pool/PoolableElement.h"

#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"

#include <map>
#include <set>
#include <string>

namespace Velomire {

void RegisterContentKinds(Platform::Resources& resources) {
    // An asset already in the resources is reused, so a second call adds no second set of
    // materials.
    std::vector<RoadMaterials*> existing = resources.LoadAllAssets<RoadMaterials>();
    RoadMaterials* materials = existing.empty() ? nullptr : existing.front();
    if (!materials) {
        auto made = std::make_unique<RoadMaterials>();
        // The raw pointer is taken before the move, which hands ownership to the resources and
        // leaves `made` empty.
        materials = made.get();
        resources.AddAsset(std::move(made));
    }
    // The assets live as long as the resources, so the readers may keep a reference.
    resources.RegisterTemplateType("RoadBlock", [materials](const nlohmann::json& d, Platform::ContentReadContext& c) {
        // The pointer is captured by value, as the local variable is gone by the time a reader
        // runs.
        return RoadBlockReader::ReadRoadBlock(d, c, *materials);
    });
    resources.RegisterTemplateType("Track", [materials](const nlohmann::json& d, Platform::ContentReadContext& c) {
        return RoadBlockReader::ReadTrack(d, c, *materials);
    });
    resources.RegisterAssetType(
        "Level", [](const nlohmann::json& d, Platform::ContentReadContext& c) -> std::unique_ptr<Platform::DataAsset> {
            return LevelReader::Read(d, c);
        });
    // The declared return type converts the unique_ptr<GameSettings> to the base-class pointer.
    resources.RegisterAssetType(
        "GameSettings",
        [](const nlohmann::json& d, Platform::ContentReadContext& c) -> std::unique_ptr<Platform::DataAsset> {
            return GameSettings::Read(d, c);
        });
}

void CheckContent(Platform::Resources& resources, Platform::ContentProblems& problems) {
    const std::vector<Level*> levels = resources.LoadAllAssets<Level>();
    if (levels.empty()) problems.Add("levels", "(content)", "holds no Level file (expected at least one level)");

    // Templates are compared by address, so a level's template counts as pooled only if it is the
    // very same prefab.
    std::set<const Platform::Prefab*> pooled;
    for (const auto& match : resources.LoadAllTemplateMatches<Quarnix::Pool::PoolableElement>())
        pooled.insert(match.prefab);

    std::set<int> available;
    // Two templates of one number would share one pool, and which of them a level got would
    // depend on load order.
    std::map<int, const Platform::Prefab*> firstOfNumber;
    // Collects the block numbers that have a usable template; the level loop below tests against
    // this set.
    for (const auto& match : resources.LoadAllTemplateMatches<LevelRoadBlock>()) {
        const Platform::Prefab& prefab = *match.prefab;
        // A template with no source is reported under its own name instead.
        const std::string file = prefab.GetSource().empty() ? prefab.GetName() : prefab.GetSource();
        if (!match.component->endPosition) {
            problems.Add(file, "end", "the road-block template has no endPosition marker (expected an end marker)");
            // Skipped before its number is recorded, so a level using this block is reported too,
            // unless another template with an end marker has the same number.
            continue;
        }
        const int number = match.component->GetBlockNumber();
        // emplace keeps the entry already there, so with three templates of number 5 the second
        // and the third are both reported against the first.
        if (auto [first, added] = firstOfNumber.emplace(number, &prefab); !added) {
            const Platform::Prefab& earlier = *first->second;
            problems.Add(
                file, "block",
                std::to_string(number) + " is also the number of " +
                    (earlier.GetSource().empty() ? "the template \"" + earlier.GetName() + "\"" : earlier.GetSource()) +
                    " (expected each block number in one RoadBlock file only)");
        }
        // A duplicate still counts as available, so levels that use the number get no misleading
        // report of a missing template.
        available.insert(number);
    }

    for (Level* level : levels) {
        const std::string file = level->source.empty() ? level->name : level->source;
        if (level->HasLevelTemplate()) {
            // A template already linked wins over the name, which is looked up only when the
            // pointer is null.
            const Platform::Prefab* prefab =
                level->levelTemplate ? level->levelTemplate : resources.FindPrefab(level->levelTemplateName);
            if (!prefab) {
                problems.Add(file, "levelTemplate",
                             "no template named " + Platform::Quoted(level->levelTemplateName, '"') +
                                 " is loaded (expected the name of a Track file or of a template made in code)");
                continue;
            }
            // GenerationManager instantiates a whole track and destroys it on the next reset,
            // without going through the pools.
            if (pooled.contains(prefab)) {
                problems.Add(file, "levelTemplate",
                             Platform::Quoted(prefab->GetName(), '"') +
                                 " is a pooled template (expected a whole-track template, such as a Track file)");
                continue;
            }
            // Linked only after both tests pass; a level that named its template and failed keeps
            // a null pointer.
            level->levelTemplate = prefab;
            continue;
        }
        // Reported per position, not per number: a missing block 9 at positions 2 and 5 gives
        // problems for both blocks[2] and blocks[5].
        for (std::size_t i = 0; i < level->blocks.size(); ++i) {
            const int number = level->blocks[i];
            if (!available.contains(number)) {
                problems.Add(file, "blocks[" + std::to_string(i) + "]",
                             "block " + std::to_string(number) +
                                 " has no road-block template (expected a RoadBlock file with \"block\": " +
                                 std::to_string(number) + ")");
            }
        }
    }
}

}  // namespace Velomire
