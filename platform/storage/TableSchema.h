#pragma once

#include <string>

namespace Platform {

/// A table that one owner keeps in the shared database file, declared before the file opens so
/// that a table of the wrong shape is caught as damage rather than failing mid-race.
struct TableSchema {
    /// The table's name, e.g. "settings".
    std::string name;
    /// The one CREATE TABLE statement that makes it; its columns are the shape checked at open.
    std::string createStatement;
    /// False for a table that holds the player's progress: found unusable, the whole file is moved
    /// aside, and a file with tables but none of these is taken for another program's. True for
    /// one the game can lose (the analytics outbox): found unusable, only it is renamed aside.
    bool expendable = false;
};

}  // namespace Platform
