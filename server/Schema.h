// The service's tables and their migrations, tracked in PRAGMA user_version.
#pragma once

namespace server {

class Database;

// Brings the database up to the newest schema; each step runs in its own transaction.
void migrate(Database& db);
// The schema version this program writes.
int schemaVersion();

} // namespace server
