// Login sessions: the cookie a login sets, its limits on the service's clock, its end.
#include "JsonAnswer.h"
#include "HttpClient.h"
#include "ServerFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>

using namespace servertest;

namespace {

class Sessions : public ::testing::Test {
protected:
    Response login(const std::string& user, const std::string& password)
    {
        return post(server_.baseUrl() + "/logout.php", {{"usuario", user}, {"contrasena", password}});
    }
    // "velunda_sesion=TOKEN" of a successful login of the user.
    std::string cookieOf(const std::string& user)
    {
        const Response r = login(user, server_.password());
        std::smatch m;
        const std::regex pair("^(velunda_sesion=[0-9a-f]{64});");
        EXPECT_TRUE(std::regex_search(r.setCookie, m, pair)) << r.setCookie;
        return m.empty() ? std::string() : m[1].str();
    }
    // Any request with the cookie uses the session (and keeps it from going idle).
    void use(const std::string& cookie)
    {
        postWithCookie(server_.baseUrl() + "/cargarPlanilla.php", {}, cookie);
    }
    // Ends the session: true when it was still live.
    bool end(const std::string& cookie)
    {
        return postWithCookie(server_.baseUrl() + "/cerrarSesion.php", {}, cookie).body == "positivo";
    }
    ServerFixture server_;
};

TEST_F(Sessions, ALoginAnswersAsBeforeAndSetsAStrictCookieKeptOnlyAsAHash)
{
    const Response denied = login("admin", "wrong");
    EXPECT_EQ(denied.body, "Acceso Denegado");
    EXPECT_EQ(denied.setCookie, "");

    const Response r = login("admin", server_.password());
    EXPECT_EQ(r.body.substr(0, 2), "[{");
    EXPECT_TRUE(hasRowWith(r.body, {{"perfil", "ADMINISTRADOR"}}));
    const std::regex cookie("^velunda_sesion=([0-9a-f]{64}); HttpOnly; SameSite=Strict; Path=/$");
    std::smatch m;
    ASSERT_TRUE(std::regex_match(r.setCookie, m, cookie)) << r.setCookie;

    // The token itself is nowhere in the service's files.
    const std::string token = m[1].str();
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(server_.databasePath()).parent_path())) {
        if (!entry.is_regular_file())
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(bytes.find(token), std::string::npos) << entry.path();
    }
}

TEST_F(Sessions, EndOnTheServiceClockAtTheIdleAndTheAbsoluteLimit)
{
    const std::string idle = cookieOf("admin");
    const std::string busy = cookieOf("admin");   // a second session of the same user
    const std::string ended = cookieOf("admin");
    EXPECT_TRUE(end(ended));
    EXPECT_FALSE(end(ended));                     // ended once, gone
    EXPECT_FALSE(end("velunda_sesion=" + std::string(64, 'a')));
    EXPECT_FALSE(end(""));

    // Eleven hours of work with a request every hour: the busy one stays, the idle one
    // ends after two hours without a request.
    for (int hour = 1; hour <= 11; ++hour) {
        server_.advanceClock(60 * 60);
        use(busy);
    }
    EXPECT_FALSE(end(idle));
    server_.advanceClock(60 * 60 - 60);           // 11 h 59 min after the login: still live
    use(busy);
    server_.advanceClock(120);                    // 12 h 1 min: the absolute limit
    EXPECT_FALSE(end(busy));
}

TEST_F(Sessions, IdleLimitCountsFromTheLastRequest)
{
    const std::string cookie = cookieOf("registrador");
    server_.advanceClock(2 * 60 * 60 - 90);
    use(cookie);
    server_.advanceClock(2 * 60 * 60 - 90);       // almost four hours after the login
    EXPECT_TRUE(end(cookie));
}

// Five wrong passwords refuse the name for a minute, the right one included, with the
// answer a wrong password gets; the service's clock ends the refusal.
TEST_F(Sessions, RepeatedFailuresRefuseTheNameForAMinute)
{
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(login("cajero", "wrong").body, "Acceso Denegado");
    const Response refused = login("cajero", server_.password());
    EXPECT_EQ(refused.body, "Acceso Denegado");
    EXPECT_EQ(refused.setCookie, "");
    EXPECT_EQ(login("admin", server_.password()).body.substr(0, 2), "[{"); // other names log in

    server_.advanceClock(61);
    EXPECT_EQ(login("cajero", server_.password()).body.substr(0, 2), "[{");
}

} // namespace
