/*
 * Logs the seeded test users in on demand and keeps each one's session cookie by username, so
 * later requests reuse it without logging in again. For each request it looks up the endpoint in
 * the service's permission table to choose whose session to send: the user an `idUsuario` field
 * names when the endpoint has an actor, otherwise the seeded user of the endpoint's first profile.
 * Unknown or profile-free endpoints get no cookie. The post, upload and get wrappers send through
 * that choice.
 */
#include "SeededSessions.h"

#include "Permissions.h"

#include <array>
#include <utility>

namespace servertest {

namespace {

// The test data set's user of each profile (ServerFixture.h).
constexpr std::array<std::pair<std::string_view, std::string_view>, 6> kUserOfProfile{{
    {"REGISTRADOR", "registrador"},
    {"RESPONSABLE KEM", "responsable"},
    {"CAJA", "cajero"},
    {"COMEDOR", "comedor"},
    {"ADMINISTRADOR", "admin"},
    {"COMUNICADOR", "comunicador"},
}};

} // namespace

std::string seededUsername(const std::string& idOrName)
{
    static const char* const kById[] = {"admin", "registrador", "responsable", "cajero", "comedor",
                                        "comunicador", "multi", "retirado", "registrador2", "reg10"};
    // Only one- or two-digit texts count as ids, so `stoi` cannot overflow. For example, "3" gives
    // "responsable" and "07" gives "multi".
    if (!idOrName.empty() && idOrName.find_first_not_of("0123456789") == std::string::npos && idOrName.size() < 3) {
        const int id = std::stoi(idOrName);
        if (id >= 1 && id <= 10)
            return kById[id - 1];
    }
    // Names, and ids outside 1 to 10, pass through unchanged.
    return idOrName;
}

SeededSessions::SeededSessions(std::string baseUrl, std::string password)
    : baseUrl_(std::move(baseUrl)), password_(std::move(password))
{
}

const std::string& SeededSessions::of(const std::string& username)
{
    auto it = sessions_.find(username);
    // The first call for a user logs in with the shared seed password, and its cookie is kept for
    // all later calls.
    if (it == sessions_.end()) {
        const Response login =
            postWithCookie(baseUrl_ + "/logout.php", {{"usuario", username}, {"contrasena", password_}}, "");
        it = sessions_.emplace(username, sessionOf(login)).first;
    }
    return it->second;
}

std::string SeededSessions::forRequest(const std::string& path, const Fields& fields)
{
    const server::Permission* line = server::permissionOf(path);
    if (!line || line->profiles.empty())
        return {};
    // An `idUsuario` field in the request decides the session, so the acting user matches the
    // session's owner.
    if (line->actor != server::Actor::None)
        for (const auto& [name, value] : fields)
            if (name == "idUsuario")
                return of(seededUsername(value));
    for (const auto& [profile, user] : kUserOfProfile)
        if (profile == line->profiles.front())
            return of(std::string(user));
    return {};
}

Response SeededSessions::post(const std::string& path, const Fields& fields)
{
    return postWithCookie(baseUrl_ + path, fields, forRequest(path, fields));
}

Response SeededSessions::upload(const std::string& path, const std::string& fileName, const std::string& bytes)
{
    return servertest::upload(baseUrl_ + path, fileName, bytes, forRequest(path, {}));
}

Response SeededSessions::get(const std::string& path)
{
    return servertest::get(baseUrl_ + path, forRequest(path, {}));
}

} // namespace servertest
