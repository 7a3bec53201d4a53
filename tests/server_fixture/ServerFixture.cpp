#include "ServerFixture.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// Reads one line from fd within the deadline; empty when nothing arrived.
std::string readLine(int fd, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::string line;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return {};
        pollfd p{fd, POLLIN, 0};
        const int ready = poll(&p, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return {};
        char c = 0;
        const ssize_t n = read(fd, &c, 1);
        if (n <= 0)
            return {};
        if (c == '\n')
            return line;
        line += c;
    }
}

// A new empty folder under the system's temporary folder.
std::string makeTemporaryFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "velunda-server-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data()))
        throw std::runtime_error("cannot create a temporary folder for the service");
    return buffer.data();
}

// Stops a service process (SIGTERM, then SIGKILL after a few seconds) and reaps it.
void stopProcess(pid_t pid)
{
    kill(pid, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
        int status = 0;
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid || (done < 0 && errno != EINTR))
            break;
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

struct Started {
    pid_t pid = -1;
    std::string baseUrl;
};

// Starts the service on a free loopback port over the database and documents of
// workDir, seeding them first when seed is not empty; returns once it listens.
Started spawnService(const std::string& binary, const std::string& workDir, const std::string& seed,
                     const std::string& password, const std::vector<std::string>& extraArgs = {})
{
    int out[2];
    if (pipe(out) != 0)
        throw std::runtime_error("pipe failed");

    std::vector<std::string> args = {binary, "--listen", "127.0.0.1:0", "--db", workDir + "/velunda.db", "--documents",
                                     workDir + "/documents", "--test-clock", workDir + "/clock"};
    if (!seed.empty()) {
        args.push_back("--seed");
        args.push_back(seed);
    }
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "VELUNDA_SEED_PASSWORD=", 22) != 0)
            env.emplace_back(*e);
    env.push_back("VELUNDA_SEED_PASSWORD=" + password);
    std::vector<char*> envp;
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    Started started;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);
    const int rc = posix_spawn(&started.pid, binary.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (rc != 0) {
        close(out[0]);
        throw std::runtime_error("cannot start " + binary + ": " + std::strerror(rc));
    }

    // Seeding the larger sets takes a while; the small one starts at once.
    const auto timeout = seed == "large" ? std::chrono::minutes(5) : std::chrono::minutes(1);
    const std::string line = readLine(out[0], timeout);
    close(out[0]);
    const std::string prefix = "listening on ";
    if (line.rfind(prefix, 0) != 0) {
        stopProcess(started.pid);
        throw std::runtime_error("velunda-server did not start (first line: '" + line + "')");
    }
    started.baseUrl = line.substr(prefix.size());
    return started;
}

// Seeding hashes the password and writes every row and document, which costs far
// more than starting the service. Each data set is therefore seeded once per
// test program into a template folder, and every fixture starts over its own
// copy of that folder's database file and documents.
class SeededTemplates {
public:
    ~SeededTemplates()
    {
        std::error_code ignored;
        for (const auto& [seed, folder] : folders_)
            std::filesystem::remove_all(folder, ignored);
    }

    // The template folder of the data set, seeded on first use.
    const std::string& folder(const std::string& binary, const std::string& seed, const std::string& password)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = folders_.find(seed);
        if (it != folders_.end())
            return it->second;
        const std::string folder = makeTemporaryFolder();
        try {
            // The stopped service has closed its database: the file holds every row.
            stopProcess(spawnService(binary, folder, seed, password).pid);
        } catch (...) {
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
            throw;
        }
        return folders_.emplace(seed, folder).first->second;
    }

private:
    std::mutex mutex_;
    std::map<std::string, std::string> folders_;
};

SeededTemplates& seededTemplates()
{
    static SeededTemplates templates;
    return templates;
}

} // namespace

ServerFixture::ServerFixture(const std::string& seed) : ServerFixture(seed, {}) {}

ServerFixture::ServerFixture(const std::string& seed, const std::vector<std::string>& extraArgs)
    : password_(seedPassword())
{
    const char* binary = std::getenv("VELUNDA_SERVER");
    if (!binary || !*binary)
        throw std::runtime_error("VELUNDA_SERVER is not set: the test must be registered with velunda_add_test");

    const std::string* seeded = seed.empty() ? nullptr : &seededTemplates().folder(binary, seed, password_);
    workDir_ = makeTemporaryFolder();
    databasePath_ = workDir_ + "/velunda.db";
    documentsDir_ = workDir_ + "/documents";
    try {
        if (seeded)
            std::filesystem::copy(*seeded, workDir_, std::filesystem::copy_options::recursive);
        const Started started = spawnService(binary, workDir_, "", password_, extraArgs);
        pid_ = started.pid;
        baseUrl_ = started.baseUrl;
    } catch (...) {
        std::error_code ignored;
        std::filesystem::remove_all(workDir_, ignored);
        throw;
    }
    port_ = std::atoi(baseUrl_.substr(baseUrl_.rfind(':') + 1).c_str());
}

ServerFixture::~ServerFixture()
{
    // The folder is thrown away, so the service need not close its database
    // cleanly (that writes the log back into the file and waits for the disk).
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        int status = 0;
        while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
    }
    std::error_code ignored;
    std::filesystem::remove_all(workDir_, ignored);
}

void ServerFixture::stop()
{
    if (pid_ <= 0)
        return;
    stopProcess(pid_);
    pid_ = -1;
}

void ServerFixture::advanceClock(long long seconds)
{
    clockOffset_ += seconds;
    // Written whole under another name, then renamed: the service never reads half a number.
    const std::string clock = workDir_ + "/clock";
    {
        std::ofstream out(clock + ".new", std::ios::trunc);
        out << clockOffset_ << '\n';
    }
    std::filesystem::rename(clock + ".new", clock);
}
