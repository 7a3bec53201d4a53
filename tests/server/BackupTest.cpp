// Backups while the service runs: every command answered before the backup began is in the
// restored copy, with the documents; a restore takes only an empty folder and only an archive
// of ours; a backup that cannot be written leaves no file.
#include "HttpClient.h"
#include "SeededSessions.h"
#include "ServerFixture.h"

#include <Poco/Zip/Compress.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

using namespace servertest;
namespace fs = std::filesystem;

namespace {

// A fresh folder under the system's temporary folder, removed at the end of the test.
struct Folder {
    Folder()
    {
        std::string pattern = (fs::temp_directory_path() / "velunda-backup-XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    ~Folder()
    {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    fs::path path;
};

// Runs the service binary with the arguments; its exit status.
int runService(const std::vector<std::string>& args)
{
    std::string command = std::string("'") + std::getenv("VELUNDA_SERVER") + "'";
    for (const std::string& arg : args)
        command += " '" + arg + "'";
    command += " 2>/dev/null";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::set<std::string> roleNames(const fs::path& database)
{
    std::set<std::string> names;
    sqlite3* db = nullptr;
    sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT name FROM roles", -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW)
        names.insert(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return names;
}

std::string bytesOf(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

TEST(Backup, ACopyTakenWhileClientsWriteHoldsEveryCommandAnsweredBeforeIt)
{
    ServerFixture server;
    SeededSessions sessions(server.baseUrl(), server.password());
    const std::string admin = sessions.of("admin");
    Folder folder;
    const fs::path archive = folder.path / "copia.zip";

    std::atomic<bool> backupBegun{false}, stop{false};
    std::mutex mutex;
    std::vector<std::string> answeredBefore;
    std::atomic<int> answeredAfter{0};
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t)
        writers.emplace_back([&, t] {
            for (int i = 0; !stop; ++i) {
                const std::string name = "ROL " + std::to_string(t) + "-" + std::to_string(i);
                const Response r = postWithCookie(server.baseUrl() + "/grabarRolNuevo.php", {{"descripcionRol", name}}, admin);
                if (r.body != "positivo")
                    continue;
                // Read after the answer came: false means it came before the backup began.
                if (!backupBegun) {
                    std::lock_guard lock(mutex);
                    answeredBefore.push_back(name);
                } else {
                    ++answeredAfter;
                }
            }
        });
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    backupBegun = true;
    const int status = runService({"--db", server.databasePath(), "--documents", server.documentsDir(), "--backup",
                                   archive.string()});
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    stop = true;
    for (auto& w : writers)
        w.join();
    ASSERT_EQ(status, 0);
    ASSERT_FALSE(answeredBefore.empty());
    EXPECT_GT(answeredAfter.load(), 0) << "the writers went on while the backup ran";

    const fs::path restored = folder.path / "restaurado";
    ASSERT_EQ(runService({"--db", (restored / "velunda.db").string(), "--documents", (restored / "documents").string(),
                          "--restore", archive.string()}),
              0);
    const std::set<std::string> roles = roleNames(restored / "velunda.db");
    for (const std::string& name : answeredBefore)
        EXPECT_TRUE(roles.count(name)) << name << " was answered before the backup began";
    EXPECT_TRUE(roles.count("ADMINISTRADOR"));
    for (const char* document : {"f2024000012024.pdf", "comunicado2.pdf"})
        EXPECT_EQ(bytesOf(restored / "documents" / document), bytesOf(fs::path(server.documentsDir()) / document))
            << document;
}

TEST(Backup, RefusalsLeaveEverythingAsItWas)
{
    ServerFixture server;
    Folder folder;
    const fs::path archive = folder.path / "copia.zip";
    ASSERT_EQ(runService({"--db", server.databasePath(), "--documents", server.documentsDir(), "--backup",
                          archive.string()}),
              0);

    // A backup into a folder that does not exist leaves nothing.
    EXPECT_EQ(runService({"--db", server.databasePath(), "--documents", server.documentsDir(), "--backup",
                          (folder.path / "no-existe" / "copia.zip").string()}),
              1);
    EXPECT_FALSE(fs::exists(folder.path / "no-existe"));

    // A restore over a database that exists, or into a documents folder with files, changes neither.
    const std::string before = bytesOf(server.databasePath());
    EXPECT_EQ(runService({"--db", server.databasePath(), "--documents", (folder.path / "vacia").string(), "--restore",
                          archive.string()}),
              1);
    EXPECT_EQ(bytesOf(server.databasePath()), before);
    EXPECT_EQ(runService({"--db", (folder.path / "nueva.db").string(), "--documents", server.documentsDir(),
                          "--restore", archive.string()}),
              1);
    EXPECT_FALSE(fs::exists(folder.path / "nueva.db"));

    // An archive that holds anything but the database and plain document names is not ours.
    const fs::path foreign = folder.path / "ajeno.zip";
    {
        std::ofstream note(folder.path / "nota.txt");
        note << "no es una copia";
    }
    {
        std::ofstream out(foreign, std::ios::binary);
        Poco::Zip::Compress zip(out, true);
        zip.addFile(Poco::Path(server.databasePath()), Poco::Path("velunda.db"));
        zip.addFile(Poco::Path((folder.path / "nota.txt").string()), Poco::Path("nota.txt"));
        zip.close();
    }
    const fs::path target = folder.path / "destino";
    EXPECT_EQ(runService({"--db", (target / "velunda.db").string(), "--documents", (target / "documents").string(),
                          "--restore", foreign.string()}),
              1);
    EXPECT_FALSE(fs::exists(target / "velunda.db"));
    EXPECT_FALSE(fs::exists(target / "documents" / "nota.txt"));
    EXPECT_FALSE(fs::exists(target / "nota.txt"));
}

} // namespace
