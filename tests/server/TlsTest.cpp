// The service over HTTPS with a certificate of the office's own CA, and its refusal to
// speak plain HTTP beyond loopback.
#include "HttpClient.h"
#include "ServerFixture.h"
#include "TestCertificates.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

#include <sys/wait.h>

using namespace servertest;

namespace {

// Gives each test a folder named after the process id that holds the test CA, a server certificate
// signed by it, and other.pem, a self-signed certificate the server's certificate does not chain
// to.
class Tls : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = std::filesystem::temp_directory_path() / ("velunda-tls-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        const std::string d = dir_.string();
        ASSERT_TRUE(makeTestCertificates(d));
        // other.pem is only ever used as a client's trust root, so that a client can trust a CA
        // other than the one that signed server.pem.
        ASSERT_TRUE(runIn(d, "openssl req -x509 -newkey rsa:2048 -nodes -keyout other.key -out other.pem -days 2 "
                             "-subj /CN=Someone-Else"));
    }
    void TearDown() override
    {
        // The error_code overload keeps cleanup from throwing when the folder is already gone or
        // was never made.
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    std::string file(const char* name) const { return (dir_ / name).string(); }

    std::filesystem::path dir_;
};

TEST_F(Tls, ServesHttpsWithSecureCookiesAndIsRefusedByAnUntrustingClient)
{
    ServerFixture server("test", {"--tls-cert", file("server.pem"), "--tls-key", file("server.key")});
    // rfind at position 0 checks for a prefix, which shows that the TLS arguments switched the
    // scheme to https and kept the loopback address.
    ASSERT_EQ(server.baseUrl().rfind("https://127.0.0.1:", 0), 0u) << server.baseUrl();

    const Response r = postTrusting(server.baseUrl() + "/logout.php",
                                    {{"usuario", "admin"}, {"contrasena", server.password()}}, file("ca.pem"));
    EXPECT_EQ(r.body.substr(0, 2), "[{");
    // Besides the prefix, the cookie must hold a session id of exactly 64 hex digits with
    // HttpOnly, SameSite=Strict, Path=/ and Secure, in exactly this order.
    EXPECT_TRUE(std::regex_match(r.setCookie, std::regex("^velunda_sesion=[0-9a-f]{64}; HttpOnly; SameSite=Strict; Path=/; Secure$")))
        << r.setCookie;

    // A client that trusts another CA gets no answer at all.
    EXPECT_THROW(postTrusting(server.baseUrl() + "/logout.php", {{"usuario", "admin"}}, file("other.pem")),
                 std::runtime_error);
}

// A large answer leaves in large writes straight to the connection: it arrives whole, over
// HTTPS and plain HTTP alike.
TEST_F(Tls, ALargeAnswerArrivesWhole)
{
    // The body grows past 3,000,000 bytes of varied digits, with a newline before every sixteenth
    // number, so a lost or reordered chunk changes the bytes.
    std::string document = "%PDF-1.4\n";
    for (unsigned i = 0; document.size() < 3'000'000; ++i)
        document += std::to_string(i * 2654435761u) + (i % 16 ? ' ' : '\n');
    for (const bool tls : {true, false}) {
        SCOPED_TRACE(tls ? "HTTPS" : "HTTP");
        ServerFixture server("test", tls ? std::vector<std::string>{"--tls-cert", file("server.pem"), "--tls-key",
                                                                    file("server.key")}
                                         : std::vector<std::string>{});
        const std::string ca = tls ? file("ca.pem") : std::string();
        // This overwrites the seeded document of folder 202400001 in the service's documents
        // folder; the temporary ofstream is closed at the end of the statement, before any request
        // is made.
        std::ofstream(server.documentsDir() + "/f2024000012024.pdf", std::ios::binary | std::ios::trunc) << document;
        const Response login = tls ? postTrusting(server.baseUrl() + "/logout.php",
                                                  {{"usuario", "registrador"}, {"contrasena", server.password()}}, ca)
                                   : post(server.baseUrl() + "/logout.php",
                                          {{"usuario", "registrador"}, {"contrasena", server.password()}});
        ASSERT_EQ(login.body.substr(0, 2), "[{") << login.body;
        // Two fetches in a row show that one large answer still leaves the service able to send
        // the next one whole.
        for (int again = 0; again < 2; ++again) {
            const Response r = get(server.baseUrl() + "/folders/f2024000012024.pdf", sessionOf(login), ca);
            EXPECT_EQ(r.status, 200);
            EXPECT_EQ(r.body.size(), document.size());
            // EXPECT_TRUE on == is used instead of EXPECT_EQ so that a failure does not print
            // megabytes of both bodies.
            EXPECT_TRUE(r.body == document);
        }
    }
}

TEST_F(Tls, PlainHttpBeyondLoopbackIsRefusedUnlessAskedFor)
{
    // The binary runs directly because ServerFixture throws when the first output line is not
    // "listening on", and this run must exit instead.
    const char* binary = std::getenv("VELUNDA_SERVER");
    ASSERT_NE(binary, nullptr);
    const std::string d = dir_.string();
    const std::string command = std::string("'") + binary + "' --listen 0.0.0.0:0 --db '" + d + "/v.db' --documents '" + d
        + "/docs' 2>'" + d + "/err.txt' </dev/null";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    // Exit status 2, exactly one stderr line naming --tls-cert, and no database file together show
    // that the service refuses before it creates its database.
    EXPECT_EQ(WEXITSTATUS(status), 2);
    std::ifstream in(d + "/err.txt");
    const std::string err((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("--tls-cert"), std::string::npos) << err;
    EXPECT_FALSE(std::filesystem::exists(d + "/v.db"));

    // Said plainly, it starts (with a warning line).
    ServerFixture plain("test", {"--listen", "0.0.0.0:0", "--plain-http"});
    // With --plain-http, a request over loopback to the wildcard listener gets an ordinary answer,
    // "negativo" for a request with no session.
    const Response r = post("http://127.0.0.1:" + std::to_string(plain.port()) + "/cerrarSesion.php", {});
    EXPECT_EQ(r.body, "negativo");
}

} // namespace
