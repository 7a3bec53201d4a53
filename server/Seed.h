// Fictional, deterministic starting data: "test" (small, for integration tests),
// "demo" (a working office) and "large" (100,000 holders, for benchmarks).
#pragma once

#include <string>

namespace server {

class Database;

// Seeds an empty database with the named set, every seeded user getting the
// given password. Returns false when the database already holds users (nothing
// is changed) and throws on an unknown set name.
bool seedDatabase(Database& db, const std::string& kind, const std::string& documentsDir, const std::string& password);

// Makes the first user of an office's empty database: an active ADMINISTRADOR with the given
// password (the roles are made too when there are none). Returns false, changing nothing,
// when the database already holds a user.
bool createFirstAdministrator(Database& db, const std::string& username, const std::string& password);

} // namespace server
