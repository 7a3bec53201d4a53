/*
 * Makes and restores the zip backups: writeBackup copies the live database with SQLite's online
 * backup into a private staging folder, then zips that copy together with the documents through
 * writeAtomically. restoreBackup unpacks an archive into a staging folder beside the database and
 * checks the database copy with quick_check. Only after that check does it rename the documents
 * and the database into place. The staging folder removes whatever is left in it on every exit, so
 * an error thrown before the final renames leaves no staged file behind.
 */
#include "Backup.h"

#include "Files.h"
#include "HttpFront.h"

#include <Poco/Exception.h>
#include <Poco/StreamCopier.h>
#include <Poco/Zip/Compress.h>
#include <Poco/Zip/ZipArchive.h>
#include <Poco/Zip/ZipStream.h>

#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <vector>

namespace fs = std::filesystem;

namespace server {

namespace {

// The one database entry name: writeBackup stores the copy under it, and restoreBackup accepts
// exactly this name.
constexpr const char* kDatabaseEntry = "velunda.db";
// Ten characters long; restoreBackup relies on that with substr(10).
constexpr const char* kDocumentsPrefix = "documents/";

// A folder of its own beside the target, removed with everything in it when it goes out of
// scope; renames from it stay on one file system.
class Staging {
public:
    // The folder takes the target's name with a dot in front and a suffix from mkdtemp, e.g.
    // /data/velunda.db gives /data/.velunda.db.AbC123; mkdtemp rewrites the XXXXXX inside the
    // string itself, which is why the path is read back from pattern.
    explicit Staging(const fs::path& beside)
    {
        std::string pattern = (beside.parent_path() / ("." + beside.filename().string() + ".XXXXXX")).string();
        if (!mkdtemp(pattern.data()))
            throw BackupError("no se puede escribir en la carpeta de " + beside.string());
        path_ = pattern;
    }
    ~Staging()
    {
        // Errors are swallowed: a destructor must not throw, and a folder that cannot be removed
        // only leaves a hidden leftover.
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    Staging(const Staging&) = delete;
    Staging& operator=(const Staging&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// Closes the handle on every way out of copyDatabase and isSoundDatabase; sqlite3_close does
// nothing with a null handle, so a failed open is covered too.
struct Connection {
    sqlite3* db = nullptr;
    ~Connection() { sqlite3_close(db); }
};

void copyDatabase(const std::string& from, const std::string& to)
{
    Connection source, target;
    if (sqlite3_open_v2(from.c_str(), &source.db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        throw BackupError("no se puede abrir la base de datos " + from);
    // The source waits up to 5 s on a lock before a step reports SQLITE_BUSY.
    sqlite3_busy_timeout(source.db, 5000);
    if (sqlite3_open_v2(to.c_str(), &target.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
        throw BackupError("no se puede crear la copia de la base de datos");
    sqlite3_backup* backup = sqlite3_backup_init(target.db, "main", source.db, "main");
    if (!backup)
        throw BackupError(std::string("copia de la base de datos: ") + sqlite3_errmsg(target.db));
    // The whole database in one step: a WAL reader sees one snapshot and never blocks writers.
    int rc;
    // A count of -1 copies every remaining page; a busy or locked answer is retried every 50 ms
    // until the step ends with SQLITE_DONE or another error.
    while ((rc = sqlite3_backup_step(backup, -1)) == SQLITE_BUSY || rc == SQLITE_LOCKED)
        sqlite3_sleep(50);
    // Finish runs before the check so the backup object is freed on failure too; the step's code,
    // not finish's, decides success.
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE)
        throw BackupError(std::string("copia de la base de datos: ") + sqlite3_errstr(rc));
}

// "ok" from SQLite's own check of the file, or the reason it is not a database.
bool isSoundDatabase(const fs::path& file)
{
    Connection c;
    if (sqlite3_open_v2(file.c_str(), &c.db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return false;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(c.db, "PRAGMA quick_check", -1, &st, nullptr) != SQLITE_OK)
        return false;
    const bool ok = sqlite3_step(st) == SQLITE_ROW
        && std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) == "ok";
    sqlite3_finalize(st);
    return ok;
}

} // namespace

void writeBackup(const std::string& databasePath, const std::string& documentsDir, const std::string& archivePath)
{
    // Gives a plain message before any staging folder is made; the read-only open in copyDatabase
    // would refuse a missing file as well.
    if (!fs::exists(databasePath))
        throw BackupError("no existe la base de datos " + databasePath);
    // Absolute, so that Staging's parent_path is the archive's real folder even for a bare file
    // name.
    const fs::path archive = fs::absolute(archivePath);
    Staging staging(archive);
    const fs::path database = staging.path() / kDatabaseEntry;
    copyDatabase(databasePath, database.string());

    // The documents after the database: every document the copy names is there already
    // (stored documents are only ever added or replaced, never deleted).
    bool written = false;
    try {
        // writeAtomically reports failure by returning false; Poco errors thrown inside the writer
        // become BackupError below.
        written = writeAtomically(archive.string(), [&](std::ostream& out) {
            Poco::Zip::Compress zip(out, true);
            zip.addFile(Poco::Path(database.string()), Poco::Path(kDatabaseEntry));
            if (fs::is_directory(documentsDir))
                for (const auto& entry : fs::directory_iterator(documentsDir)) {
                    const std::string name = entry.path().filename().string();
                    // Only regular files whose names pass isSafeDocumentName go in; subfolders and
                    // other names are skipped, so the archive holds only what restoreBackup
                    // accepts.
                    if (entry.is_regular_file() && isSafeDocumentName(name))
                        zip.addFile(Poco::Path(entry.path().string()),
                                    Poco::Path(kDocumentsPrefix + name, Poco::Path::PATH_UNIX));
                }
            // Writes the zip's central directory; without it the archive cannot be read back.
            zip.close();
        });
    } catch (const Poco::Exception& e) {
        throw BackupError("no se pudo escribir " + archive.string() + ": " + e.displayText());
    }
    if (!written)
        throw BackupError("no se pudo escribir " + archive.string());
}

void restoreBackup(const std::string& archivePath, const std::string& databasePath, const std::string& documentsDir)
{
    // The database and its -wal and -shm side files must all be absent, since a leftover side file
    // belongs to another database; the documents folder must be missing or empty.
    for (const char* suffix : {"", "-wal", "-shm"})
        if (fs::exists(databasePath + suffix))
            throw BackupError("la base de datos " + databasePath + suffix + " ya existe: se restaura solo en una carpeta vacía");
    if (fs::exists(documentsDir) && !fs::is_empty(documentsDir))
        throw BackupError("la carpeta de documentos " + documentsDir + " no está vacía");

    const fs::path database = fs::absolute(databasePath);
    fs::create_directories(database.parent_path());
    Staging staging(database);
    const fs::path stagedDocuments = staging.path() / "documents";
    fs::create_directory(stagedDocuments);
    bool haveDatabase = false;
    try {
        std::ifstream in(archivePath, std::ios::binary);
        if (!in)
            throw BackupError("no se puede leer " + archivePath);
        Poco::Zip::ZipArchive archive(in);
        // Entries are taken in archive order; a second entry with the same name overwrites the
        // first staged copy.
        for (auto it = archive.headerBegin(); it != archive.headerEnd(); ++it) {
            const std::string& name = it->first;
            if (it->second.isDirectory())
                continue;
            fs::path target;
            if (name == kDatabaseEntry) {
                target = staging.path() / kDatabaseEntry;
                haveDatabase = true;
            } else if (name.rfind(kDocumentsPrefix, 0) == 0 && isSafeDocumentName(name.substr(10))) {
                target = stagedDocuments / name.substr(10);
            } else {
                throw BackupError("el archivo " + archivePath + " no es una copia de seguridad (contiene " + name + ")");
            }
            // Reads this entry's data from the same stream the headers came from, decompressing as
            // it goes.
            Poco::Zip::ZipInputStream entry(in, it->second);
            std::ofstream out(target, std::ios::binary);
            Poco::StreamCopier::copyStream(entry, out);
            // Closing before the check catches a write that fails only on flush, such as a full
            // disk.
            out.close();
            if (!out)
                throw BackupError("no se pudo escribir " + target.string());
        }
    } catch (const Poco::Exception& e) {
        throw BackupError("el archivo " + archivePath + " no se puede leer como copia de seguridad: " + e.displayText());
    }
    // Any refusal up to here leaves the targets untouched: everything is still in the staging
    // folder, which its destructor removes.
    if (!haveDatabase || !isSoundDatabase(staging.path() / kDatabaseEntry))
        throw BackupError("el archivo " + archivePath + " no contiene una base de datos sana");

    fs::create_directories(documentsDir);
    // Documents are moved before the database, so the database file appears only after every
    // document is in place.
    for (const auto& entry : fs::directory_iterator(stagedDocuments))
        fs::rename(entry.path(), fs::path(documentsDir) / entry.path().filename());
    fs::rename(staging.path() / kDatabaseEntry, database);
}

} // namespace server
