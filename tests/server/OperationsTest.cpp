// What an office's IT department runs around the service: the first administrator of an
// empty database, and the request log of an installed service.
#include "JsonAnswer.h"
#include "HttpClient.h"
#include "ServerFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace servertest;
namespace fs = std::filesystem;

namespace {

// Runs "velunda-server --db DB --create-admin NAME" with the text on standard input; its
// exit status.
int createAdmin(const std::string& database, const std::string& name, const std::string& input)
{
    const std::string command = std::string("'") + std::getenv("VELUNDA_SERVER") + "' --db '" + database
        + "' --create-admin '" + name + "' >/dev/null 2>&1";
    FILE* pipe = popen(command.c_str(), "w");
    if (!pipe)
        return -1;
    std::fwrite(input.data(), 1, input.size(), pipe);
    const int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

Response login(const ServerFixture& server, const std::string& user, const std::string& password)
{
    return post(server.baseUrl() + "/logout.php", {{"usuario", user}, {"contrasena", password}});
}

} // namespace

TEST(FirstAdministrator, AnEmptyDatabaseGetsOneAdministratorWhoCanLogIn)
{
    ServerFixture server(""); // an installed service: no data at all
    const std::string password = "Clave-De-Inicio-2026";

    // Refusals change nothing: a password too short or missing, an empty name.
    EXPECT_EQ(createAdmin(server.databasePath(), "jefa", "corta\n"), 2);
    EXPECT_EQ(createAdmin(server.databasePath(), "jefa", ""), 2);
    EXPECT_EQ(createAdmin(server.databasePath(), "", password + "\n"), 2);
    EXPECT_EQ(login(server, "jefa", "corta").body, "Acceso Denegado");

    // Made while the service runs; the line end of the password is not part of it.
    ASSERT_EQ(createAdmin(server.databasePath(), "jefa", password + "\r\n"), 0);
    const Response in = login(server, "jefa", password);
    EXPECT_TRUE(hasRowWith(in.body, {{"perfil", "ADMINISTRADOR"}})) << in.body;
    EXPECT_FALSE(sessionOf(in).empty());

    // The administrator's windows work: the office's roles are there to give out.
    const Response roles = postWithCookie(server.baseUrl() + "/detalleRol.php", {}, sessionOf(in));
    EXPECT_EQ(roles.status, 200);
    for (const char* role : {"REGISTRADOR", "RESPONSABLE KEM", "CAJA", "COMEDOR", "ADMINISTRADOR", "COMUNICADOR"})
        EXPECT_TRUE(hasRowWith(roles.body, {{"rol", role}})) << role << " in " << roles.body;

    // Only the first user is made this way.
    EXPECT_EQ(createAdmin(server.databasePath(), "otro", password + "\n"), 1);
    EXPECT_EQ(login(server, "otro", password).body, "Acceso Denegado");
}

TEST(FirstAdministrator, ADatabaseWithUsersIsRefused)
{
    ServerFixture server;
    EXPECT_EQ(createAdmin(server.databasePath(), "intruso", "Clave-De-Inicio-2026\n"), 1);
    EXPECT_EQ(login(server, "intruso", "Clave-De-Inicio-2026").body, "Acceso Denegado");
}

// The service's standard error goes to a file while it runs: the request log of a login,
// a refused request and a request in a session.
TEST(RequestLog, OneLinePerRequestWithoutBodiesOrCookies)
{
    const fs::path logFile = fs::temp_directory_path() / ("velunda-request-log-" + std::to_string(getpid()));
    const int saved = dup(STDERR_FILENO);
    const int file = open(logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(file, 0);
    dup2(file, STDERR_FILENO); // the service inherits it
    close(file);
    std::string cookie;
    {
        ServerFixture server("test", {"--log-requests"});
        dup2(saved, STDERR_FILENO);
        close(saved);
        const Response in = login(server, "admin", server.password());
        cookie = sessionOf(in);
        post(server.baseUrl() + "/detalleRol.php", {{"campo", "valor-secreto"}});
        postWithCookie(server.baseUrl() + "/detalleRol.php", {}, cookie);
        server.stop();
    }
    std::ifstream in(logFile);
    std::stringstream text;
    text << in.rdbuf();
    fs::remove(logFile);
    const std::string log = text.str();

    // "METHOD PATH STATUS TIMEms user=ID": all but the time is compared.
    const std::regex line(R"((POST|GET) (/\S*) (\d{3}) \d+\.\dms (user=(\d+|-)))");
    std::istringstream lines(log);
    std::vector<std::string> requests;
    for (std::string l; std::getline(lines, l);) {
        std::smatch m;
        if (std::regex_match(l, m, line))
            requests.push_back(m.str(1) + " " + m.str(2) + " " + m.str(3) + " " + m.str(4));
    }
    const std::vector<std::string> expected = {"POST /logout.php 200 user=1", "POST /detalleRol.php 401 user=-",
                                               "POST /detalleRol.php 200 user=1"};
    EXPECT_EQ(requests, expected) << log;
    for (const std::string& secret :
         std::vector<std::string>{ServerFixture::seedPassword(), "valor-secreto", cookie.substr(cookie.find('=') + 1)})
        EXPECT_EQ(log.find(secret), std::string::npos) << "the log holds " << secret;
}
