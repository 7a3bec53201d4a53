// Slows down password guessing: after 5 consecutive failed logins of one user name, that
// name is refused for a minute; every further failure after a refusal doubles the wait, up
// to an hour. A successful login clears the name.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace server {

class LoginThrottle {
public:
    static constexpr int kFreeFailures = 5;
    static constexpr std::int64_t kFirstWaitSeconds = 60;
    static constexpr std::int64_t kLongestWaitSeconds = 60 * 60;

    // True while the name is refused at time now (seconds).
    bool refused(const std::string& name, std::int64_t now);
    // A wrong password (or unknown name) at time now.
    void failed(const std::string& name, std::int64_t now);
    void succeeded(const std::string& name);

private:
    struct Entry {
        int failures = 0;              // consecutive, since the last success
        std::int64_t refusedUntil = 0; // 0: not refused
        std::int64_t wait = 0;         // the last refusal's length
    };
    // Names whose failures are old and who are not refused go when the table grows large,
    // so that guessing many names cannot fill the memory.
    void prune(std::int64_t now);

    std::mutex mutex_;
    std::unordered_map<std::string, Entry> entries_;
};

} // namespace server
