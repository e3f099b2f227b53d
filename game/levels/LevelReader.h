#pragma once

#include <nlohmann/json.hpp>

#include <memory>

namespace Platform {
struct ContentReadContext;
}

namespace Velomire {

class Level;

/// Reads level files (content kind "Level"), either a list of road blocks or one whole-track
/// template:
///
///     {"type": "Level", "blocks": [1, 4, 9, 12, 2, 16, 7]}
///     {"type": "Level", "levelTemplate": "Canyon", "endPosition": [180, 4, 0]}
///
/// `blocks` holds at least one block number from 1 to 18; `levelTemplate` names a template
/// (usually a "Track" file) and `endPosition` is the track's end relative to its origin. Exactly
/// one of `blocks` and `levelTemplate` is given. Whether every block number and template exists
/// is checked once everything is loaded (CheckContent). Every problem is reported as
/// `file: field: what is wrong (expected ...)`.
class LevelReader {
public:
    LevelReader() = delete;

    /// The level, or nullptr when a problem was reported.
    static std::unique_ptr<Level> Read(const nlohmann::json& document, Platform::ContentReadContext& context);
};

}  // namespace Velomire
