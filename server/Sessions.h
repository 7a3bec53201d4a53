// Login sessions: a random token in a cookie, kept by the service only as a hash, with an
// idle and an absolute limit.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace server {

class Database;

struct SessionLimits {
    std::int64_t idleSeconds = 2 * 60 * 60;      // ends after this long without a request
    std::int64_t absoluteSeconds = 12 * 60 * 60; // ends this long after the login in any case
};

// The cookie that carries the token.
inline constexpr std::string_view kSessionCookie = "velunda_sesion";

// Starts a session of the user; returns the token (randomKey(): 64 hexadecimal digits of
// 32 random bytes). Only its hash is stored.
std::string startSession(Database& db, std::int64_t userId);

// The user of a live session, or nothing for an unknown, ended or expired token. A live
// session's last use is written at most once a minute, so that requests stay reads.
std::optional<std::int64_t> sessionUser(Database& db, std::string_view token, const SessionLimits& limits);

// Ends the session; an unknown token does nothing.
void endSession(Database& db, std::string_view token);

// The Set-Cookie value that hands the token to the client.
std::string sessionCookie(std::string_view token, bool secure);

// The value of the session cookie in a Cookie header, or empty.
std::string sessionTokenFromCookies(std::string_view cookieHeader);

} // namespace server
