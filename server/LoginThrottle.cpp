#include "LoginThrottle.h"

#include <algorithm>

namespace server {

namespace {
constexpr std::size_t kPruneAbove = 10000;
}

bool LoginThrottle::refused(const std::string& name, std::int64_t now)
{
    std::lock_guard lock(mutex_);
    const auto it = entries_.find(name);
    return it != entries_.end() && now < it->second.refusedUntil;
}

void LoginThrottle::failed(const std::string& name, std::int64_t now)
{
    std::lock_guard lock(mutex_);
    if (entries_.size() >= kPruneAbove)
        prune(now);
    Entry& entry = entries_[name];
    ++entry.failures;
    if (entry.failures < kFreeFailures)
        return;
    entry.wait = entry.wait == 0 ? kFirstWaitSeconds : std::min(entry.wait * 2, kLongestWaitSeconds);
    entry.refusedUntil = now + entry.wait;
}

void LoginThrottle::succeeded(const std::string& name)
{
    std::lock_guard lock(mutex_);
    entries_.erase(name);
}

void LoginThrottle::prune(std::int64_t now)
{
    // A name that is not refused now loses its count when it has not reached a refusal, or
    // when its last refusal ended more than the longest wait ago.
    std::erase_if(entries_, [now](const auto& item) {
        const Entry& e = item.second;
        return now >= e.refusedUntil && (e.failures < kFreeFailures || now >= e.refusedUntil + kLongestWaitSeconds);
    });
}

} // namespace server
