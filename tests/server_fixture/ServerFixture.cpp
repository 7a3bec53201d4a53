#include "ServerFixture.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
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

} // namespace

ServerFixture::ServerFixture(const std::string& seed) : password_(seedPassword())
{
    const char* binary = std::getenv("VELUNDA_SERVER");
    if (!binary || !*binary)
        throw std::runtime_error("VELUNDA_SERVER is not set: the test must be registered with velunda_add_test");

    std::string pattern = (std::filesystem::temp_directory_path() / "velunda-server-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data()))
        throw std::runtime_error("cannot create a temporary folder for the service");
    workDir_ = buffer.data();
    databasePath_ = workDir_ + "/velunda.db";
    documentsDir_ = workDir_ + "/documents";

    int out[2];
    if (pipe(out) != 0)
        throw std::runtime_error("pipe failed");

    std::vector<std::string> args = {binary, "--listen", "127.0.0.1:0", "--db", databasePath_, "--documents",
                                     documentsDir_};
    if (!seed.empty()) {
        args.push_back("--seed");
        args.push_back(seed);
    }
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "VELUNDA_SEED_PASSWORD=", 22) != 0)
            env.emplace_back(*e);
    env.push_back(std::string("VELUNDA_SEED_PASSWORD=") + password_);
    std::vector<char*> envp;
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);
    const int rc = posix_spawn(&pid_, binary, &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (rc != 0) {
        close(out[0]);
        pid_ = -1;
        std::filesystem::remove_all(workDir_);
        throw std::runtime_error(std::string("cannot start ") + binary + ": " + std::strerror(rc));
    }

    // Seeding the larger sets takes a while; the small one starts at once.
    const auto timeout = seed == "large" ? std::chrono::minutes(5) : std::chrono::minutes(1);
    const std::string line = readLine(out[0], timeout);
    close(out[0]);
    const std::string prefix = "listening on ";
    if (line.rfind(prefix, 0) != 0) {
        stop();
        std::filesystem::remove_all(workDir_);
        throw std::runtime_error("velunda-server did not start (first line: '" + line + "')");
    }
    baseUrl_ = line.substr(prefix.size());
    port_ = std::atoi(baseUrl_.substr(baseUrl_.rfind(':') + 1).c_str());
}

ServerFixture::~ServerFixture()
{
    stop();
    std::error_code ignored;
    std::filesystem::remove_all(workDir_, ignored);
}

void ServerFixture::stop()
{
    if (pid_ <= 0)
        return;
    kill(pid_, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
        int status = 0;
        const pid_t done = waitpid(pid_, &status, WNOHANG);
        if (done == pid_ || (done < 0 && errno != EINTR))
            break;
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    pid_ = -1;
}
