/*
 * Reads the connection pointer straight from the Database, opening and checking nothing.
 */
#include "platform/storage/DatabaseHandle.h"

#include "platform/storage/Database.h"

namespace Platform {

sqlite3* DatabaseHandle::Get(Database& database) { return database.connection; }

}  // namespace Platform
