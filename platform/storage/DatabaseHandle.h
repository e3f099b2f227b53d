#pragma once

struct sqlite3;

namespace Platform {

class Database;

/// The raw SQLite connection behind a Database, for what Statement does not offer. Only
/// platform/storage and platform/analytics include this header; everything else goes through
/// Database and Statement, so no outside value is ever pasted into SQL.
class DatabaseHandle {
public:
    /// The connection; owned by `database`, never to be closed by the caller.
    static sqlite3* Get(Database& database);
};

}  // namespace Platform
