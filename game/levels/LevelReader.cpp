/*
 * Turns one JSON document into a Level and reports whatever is wrong with it on the shared read
 * context. Read first settles which of the two forms the document takes, then reads the fields of
 * that form, carrying on after a problem so that one pass can report several. Success is judged at
 * the end by whether the context gained any lines, so a check has to report there to have an
 * effect.
 */
#include "game/levels/LevelReader.h"

#include "game/levels/BlockKinds.h"
#include "game/levels/ContentLimits.h"
#include "game/levels/Level.h"

#include "platform/engine/JsonFields.h"
#include "platform/engine/Resources.h"

#include <optional>
#include <string>

namespace Velomire {

std::unique_ptr<Level> LevelReader::Read(const nlohmann::json& document, Platform::ContentReadContext& context) {
    // The context may already hold lines from earlier reads, so the count at entry is what the end
    // compares against.
    const std::size_t before = context.problems.lines.size();
    auto level = std::make_unique<Level>();
    const Platform::JsonFields fields(document, context);
    fields.Only({"type", "blocks", "levelTemplate", "endPosition"}, "a Level");

    const bool hasBlocks = fields.Has("blocks");
    const bool hasTemplate = fields.Has("levelTemplate");
    if (hasBlocks && hasTemplate) {
        context.Problem("blocks", "is given together with levelTemplate (expected either blocks or levelTemplate)");
    } else if (!hasBlocks && !hasTemplate) {
        context.Problem("blocks",
                        "and levelTemplate are both missing (expected a list of block numbers, or a levelTemplate)");
    }

    const std::string expected = BlockKinds::Expected();
    const std::string expectedList =
        "a list of block numbers from " + std::to_string(BlockKinds::First) + " to " + std::to_string(BlockKinds::Last);
    if (const nlohmann::json* blocks = fields.List("blocks", expectedList)) {
        if (blocks->empty()) {
            context.Problem("blocks", "is empty (expected " + expectedList + ")");
        } else if (blocks->size() > static_cast<std::size_t>(ContentLimits::MaxBlocksPerLevel)) {
            context.Problem("blocks", "holds " + std::to_string(blocks->size()) +
                                          " blocks, over the cap of blocks per level (expected at most " +
                                          std::to_string(ContentLimits::MaxBlocksPerLevel) + ")");
        } else {
            // A number that cannot be read is left out and the loop goes on, so later bad entries
            // are reported too.
            for (std::size_t i = 0; i < blocks->size(); ++i) {
                if (const std::optional<int> number =
                        fields.IntAt("blocks", i, BlockKinds::First, BlockKinds::Last, expected)) {
                    level->blocks.push_back(*number);
                }
            }
        }
    }

    if (hasTemplate) {
        if (const std::optional<std::string> name =
                fields.Name("levelTemplate", "the name of a whole-track template")) {
            level->levelTemplateName = *name;
        }
    }

    if (fields.Has("endPosition") && !hasTemplate) {
        context.Problem("endPosition", "is given without levelTemplate (expected it only with a levelTemplate)");
    } else if (hasTemplate) {
        if (const std::optional<Platform::Vector3> end =
                fields.Point("endPosition", true, "the track's end [x, y] relative to the template's origin")) {
            level->endPosition = *end;
        }
    }

    // If 3 lines were there at entry and one check adds a fourth, 4 differs from 3 and the
    // half-filled level is discarded.
    if (context.problems.lines.size() != before) return nullptr;
    return level;
}

}  // namespace Velomire
