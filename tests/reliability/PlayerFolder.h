#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace Reliability {

/// A data folder of its own for one test, removed with everything in it afterwards.
class PlayerFolder {
public:
    /// One analytics outbox row as stored.
    struct Event {
        std::int64_t id = 0;
        std::string name;
        std::string params;
    };

    /// What the player's database holds; `error` is set when it could not be read cleanly.
    struct Snapshot {
        std::map<std::string, std::int64_t> settings;
        std::vector<Event> events;
        /// Why the database did not open as it is, e.g. it was moved aside as damaged.
        std::string error;

        std::int64_t Setting(const std::string& key, std::int64_t fallback) const;
    };

    explicit PlayerFolder(const std::string& label);
    ~PlayerFolder();
    PlayerFolder(const PlayerFolder&) = delete;
    PlayerFolder& operator=(const PlayerFolder&) = delete;

    const std::filesystem::path& Path() const { return path; }
    std::filesystem::path DatabaseFile() const { return path / "velomire.db"; }
    /// Opens the database the way the game does (same tables) and reads every setting and event.
    Snapshot Read() const;
    /// Files in the folder whose names start with `prefix`.
    std::vector<std::filesystem::path> FilesStartingWith(const std::string& prefix) const;

private:
    std::filesystem::path path;
};

}  // namespace Reliability
