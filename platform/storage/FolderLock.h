#pragma once

#include <filesystem>
#include <string>

// One game at a time in a data folder and on a settings file. Used by Database::Open; not part of
// the store's interface.
namespace Platform::FolderLock {

/// Takes the folder's lock file for this process; the kernel lets go of it when the process ends in
/// any way, so a killed game never leaves the folder held. Gives the open descriptor, or -1.
int HoldFolder(const std::filesystem::path& folder, std::string& error);

/// Locks the database file itself for this process: another game that reaches the same file through
/// another folder (a hard link, a bind mount) holds another lock file, but not another file. A file
/// not there yet is locked once it is made. Gives the descriptor, -1 when there is no file, or -2
/// with `error`. The descriptor stays open until the database is closed: SQLite's own locks on the
/// file would go with any descriptor of it closed before.
int HoldFile(const std::filesystem::path& folder, const std::filesystem::path& path, std::string& error);

}  // namespace Platform::FolderLock
