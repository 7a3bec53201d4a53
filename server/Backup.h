// Backups an office can restore: a consistent copy of the database taken while the service
// runs (SQLite's online backup, so writers are never stopped), then the documents folder,
// in one zip archive; and its restore into an empty data folder.
#pragma once

#include <stdexcept>
#include <string>

namespace server {

class BackupError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Writes the archive through a temporary file beside it and a rename, so a failure leaves
// no half archive and never touches an existing one. Throws BackupError.
void writeBackup(const std::string& databasePath, const std::string& documentsDir, const std::string& archivePath);

// Restores an archive of writeBackup: the database file must not exist yet and the
// documents folder must be missing or empty. Only "velunda.db" and plain document names
// are taken from the archive; the database is checked before anything is put in place.
// Throws BackupError.
void restoreBackup(const std::string& archivePath, const std::string& databasePath, const std::string& documentsDir);

} // namespace server
