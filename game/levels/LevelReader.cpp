#include "game/levels/LevelReader.h"

#include "game/levels/Level.h"

#include "platform/engine/Resources.h"

#include <algorithm>
#include <string>

namespace Velomire {

std::unique_ptr<Level> LevelReader::Read(const nlohmann::json& document, Platform::ContentReadContext& context) {
    const std::size_t before = context.problems.lines.size();
    auto level = std::make_unique<Level>();
    for (const auto& [key, value] : document.items()) {
        if (key != "type" && key != "blocks" && key != "levelTemplate" && key != "endPosition") {
            context.Problem(key,
                            "is not a field of a Level (expected one of: type, blocks, levelTemplate, endPosition)");
        }
    }

    const auto blocks = document.find("blocks");
    const auto levelTemplate = document.find("levelTemplate");
    const auto endPosition = document.find("endPosition");
    const bool hasBlocks = blocks != document.end();
    const bool hasTemplate = levelTemplate != document.end();

    if (hasBlocks && hasTemplate) {
        context.Problem("blocks", "is given together with levelTemplate (expected either blocks or levelTemplate)");
    } else if (!hasBlocks && !hasTemplate) {
        context.Problem("blocks",
                        "and levelTemplate are both missing (expected a list of block numbers, or a levelTemplate)");
    }

    if (hasBlocks) {
        if (!blocks->is_array() || blocks->empty()) {
            context.Problem("blocks", std::string(blocks->is_array() ? "is empty" : "is not a list") +
                                          " (expected a list of block numbers from 1 to 18)");
        } else {
            for (std::size_t i = 0; i < blocks->size(); ++i) {
                const auto& b = (*blocks)[i];
                const std::string field = "blocks[" + std::to_string(i) + "]";
                if (!b.is_number_integer()) {
                    context.Problem(field, "is not a whole number (expected a block number from 1 to 18)");
                } else if (b.get<long long>() < 1 || b.get<long long>() > 18) {
                    context.Problem(field, std::to_string(b.get<long long>()) +
                                               " is out of range (expected a block number from 1 to 18)");
                } else {
                    level->blocks.push_back(b.get<int>());
                }
            }
        }
    }

    if (hasTemplate) {
        if (!levelTemplate->is_string() || levelTemplate->get<std::string>().empty()) {
            context.Problem("levelTemplate", "is not a name (expected the name of a whole-track template)");
        } else {
            level->levelTemplateName = levelTemplate->get<std::string>();
        }
    }

    if (endPosition != document.end()) {
        const auto& e = *endPosition;
        const bool point = e.is_array() && (e.size() == 2 || e.size() == 3) &&
                           std::all_of(e.begin(), e.end(), [](const nlohmann::json& v) { return v.is_number(); });
        if (!hasTemplate) {
            context.Problem("endPosition", "is given without levelTemplate (expected it only with a levelTemplate)");
        } else if (!point) {
            context.Problem("endPosition", "is not a point (expected [x, y] or [x, y, z] in metres)");
        } else {
            level->endPosition = {e[0].get<float>(), e[1].get<float>(), e.size() == 3 ? e[2].get<float>() : 0.0f};
        }
    } else if (hasTemplate) {
        context.Problem("endPosition",
                        "is missing (expected the track's end [x, y] relative to the template's origin)");
    }

    if (context.problems.lines.size() != before) return nullptr;
    return level;
}

}  // namespace Velomire
