#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// Moving a settings file the game cannot use out of the way, byte for byte and never deleted,
// and keeping only the newest few of those copies. Used by Database; not part of its interface.
namespace Platform::FileRescue {

/// What SQLite keeps beside the file, moved and removed along with it.
inline constexpr std::string_view Companions[] = {"-wal", "-shm", "-journal"};

/// The local time as `YYYYMMDD-HHMMSS`.
std::string Timestamp();
/// `path` with `suffix` appended to its file name ("velomire.db" + "-wal").
std::filesystem::path WithSuffix(const std::filesystem::path& path, std::string_view suffix);
/// `velomire.db.TAG-YYYYMMDD-HHMMSS[-N]` beside the file, taken by nothing yet (nor its companions).
std::filesystem::path FreeName(const std::filesystem::path& path, std::string_view tag);
/// Moves the file and its companions to a free timestamped name; never deletes anything.
bool MoveAside(const std::filesystem::path& path, std::string_view tag, std::filesystem::path& target,
               std::string& error);
/// Keeps the newest Database::CopiesKept copies of kind `tag` beside `path` and removes the rest
/// (with their logs), in one line. `made`, the copy just made, always stays, even when a clock set
/// back makes older copies look newer.
void PruneCopies(const std::filesystem::path& path, std::string_view tag, const std::filesystem::path& made = {});

}  // namespace Platform::FileRescue
