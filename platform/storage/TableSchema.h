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
};

}  // namespace Platform
