// Sessions of the test data set's users, each logged in once, and the session a request of
// the client would run in. Tests that exercise the endpoints themselves send each request
// in the session of the user the client would have logged in as.
#pragma once

#include "HttpClient.h"

#include <map>
#include <string>

namespace servertest {

class SeededSessions {
public:
    SeededSessions(std::string baseUrl, std::string password);

    // The "name=token" pair of the user's session; empty when the login is refused.
    const std::string& of(const std::string& username);

    // The session of the request: none for an endpoint that needs none; for one that names
    // its acting user in "idUsuario", that user (an id or a user name of the test data set);
    // else the test data set's user of the endpoint's first profile.
    std::string forRequest(const std::string& path, const Fields& fields);

    // The requests, each in the session forRequest gives (a document in REGISTRADOR's).
    Response post(const std::string& path, const Fields& fields = {});
    Response upload(const std::string& path, const std::string& fileName, const std::string& bytes);
    Response get(const std::string& path);

    // Forgets every session (after a restart of the service, for example).
    void clear() { sessions_.clear(); }

private:
    std::string baseUrl_;
    std::string password_;
    std::map<std::string, std::string> sessions_;
};

// The test data set's user name of an id ("3" -> "responsable"), or the text itself.
std::string seededUsername(const std::string& idOrName);

} // namespace servertest
