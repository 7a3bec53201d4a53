// Password recovery on the service: the service makes the code, keeps only its hash and
// mails it itself; the code changes the password once, within 15 minutes and before 5
// wrong tries, and nobody learns from the answers who has an account.
#include "JsonAnswer.h"
#include "HttpClient.h"
#include "ServerFixture.h"
#include "support/SmtpSink.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <fstream>
#include <iterator>
#include <regex>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/wait.h>

using namespace servertest;

namespace {

std::string text(const QJsonObject& mail, const char* member)
{
    return mail.value(QString::fromLatin1(member)).toString().toStdString();
}

// The code of a recovery mail's body, or an empty text.
std::string codeOf(const QJsonObject& mail)
{
    static const std::regex line("^El codigo para para recuperar su contraseña es: ([1-9][0-9]{9})\r?\n?$");
    const std::string body = text(mail, "body");
    std::smatch match;
    return std::regex_match(body, match, line) ? match[1].str() : std::string();
}

std::string fileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The service's options that send mail through the sink, the password in a file of dir.
std::vector<std::string> mailArgs(const SmtpSink& sink, const QTemporaryDir& dir, const std::string& host = "127.0.0.1",
                                  const std::string& password = SmtpSink::password().toStdString())
{
    return sink.serviceOptions(dir.filePath(QStringLiteral("smtp-password")), QString::fromStdString(host),
                               QString::fromStdString(password));
}

class Recovery : public ::testing::Test {
protected:
    Response call(const std::string& path, const Fields& fields) { return post(server_.baseUrl() + path, fields); }
    // Asks for a code for the address; the answer is always "positivo".
    void ask(const std::string& address)
    {
        EXPECT_EQ(call("/solicitarCodigoRecuperacion.php", {{"correoElectronicoUsuario", address}}).body, "positivo")
            << address;
    }
    // The code of the n-th mail (from 1) the sink receives.
    std::string mailedCode(qsizetype n)
    {
        const auto mails = sink_.waitForMails(n);
        if (mails.size() < n)
            return "(no mail)";
        return codeOf(mails[n - 1]);
    }
    std::string change(const std::string& code, const std::string& password)
    {
        return call("/cambiarContrasena.php", {{"codigoRecuperacion", code}, {"contrasena", password}}).body;
    }
    std::string login(const std::string& user, const std::string& password)
    {
        return call("/logout.php", {{"usuario", user}, {"contrasena", password}}).body;
    }
    // A code that is not code, of the same form.
    static std::string other(const std::string& code) { return code == "1111111111" ? "2222222222" : "1111111111"; }

    SmtpSink sink_;
    QTemporaryDir dir_;
    ServerFixture server_{"test", mailArgs(sink_, dir_)};
};

const std::string kCajaLogin = R"([{"perfil":"CAJA","idUsuario":"4"}])";

// Registering a code of one's own choosing, then using it, took over any account whose
// address one knew: none of the three requests does anything now.
TEST_F(Recovery, AClientChosenCodeChangesNothing)
{
    EXPECT_EQ(call("/colocarCodigoRecuperacion.php",
                   {{"codigoRecuperacion", "4812345678"}, {"correoElectronicoUsuario", "admin@velunda.test"}})
                  .body,
              "negativo");
    EXPECT_EQ(change("4812345678", "Tomada-2024"), "negativo");
    EXPECT_EQ(login("admin", "Tomada-2024"), "Acceso Denegado");
    EXPECT_NE(login("admin", server_.password()), "Acceso Denegado");
}

TEST_F(Recovery, TheMailedCodeChangesThePasswordOnce)
{
    ask("CAJERO@velunda.test");
    const auto mails = sink_.waitForMails(1);
    ASSERT_EQ(mails.size(), 1);
    const QJsonObject& mail = mails.front();
    EXPECT_EQ(text(mail, "mail_from"), SmtpSink::account().toStdString());
    EXPECT_EQ(mail.value(QStringLiteral("rcpt_tos")).toArray().toVariantList(),
              QVariantList{QStringLiteral("cajero@velunda.test")})
        << "the user's own address, as stored";
    EXPECT_EQ(text(mail, "subject"), "Codigo para recuperar contraseña");
    EXPECT_NE(text(mail, "raw").find("\r\nFrom: =?UTF-8?B?QWRtaW5pc3RyYWNpw7Nu?=<oficina@velunda.test>\r\n"),
              std::string::npos)
        << text(mail, "raw");
    const std::string code = codeOf(mail);
    ASSERT_FALSE(code.empty()) << text(mail, "body");

    // Only its keyed hash is stored.
    const std::string stored = fileText(server_.databasePath()) + fileText(server_.databasePath() + "-wal");
    EXPECT_EQ(stored.find(code), std::string::npos);

    EXPECT_EQ(change(code, "Nueva-Clave-2024"), "positivo");
    EXPECT_EQ(change(code, "Otra-Clave-2024"), "negativo") << "a code is used once";
    EXPECT_EQ(login("cajero", "Nueva-Clave-2024"), kCajaLogin);
    EXPECT_EQ(login("cajero", server_.password()), "Acceso Denegado");

    // The audit trail has the request and its address, never the code.
    const Response admin = call("/logout.php", {{"usuario", "admin"}, {"contrasena", server_.password()}});
    const std::string cookie = admin.setCookie.substr(0, admin.setCookie.find(';'));
    const Response trail =
        postWithCookie(server_.baseUrl() + "/detalleBitacora.php", {{"fechaInicio", "2000-01-01"}, {"fechaFin", "2100-12-31"}}, cookie);
    EXPECT_TRUE(hasRowWith(trail.body, {{"operacion", "/solicitarCodigoRecuperacion.php"}, {"datos", "correoElectronicoUsuario=CAJERO@velunda.test"}}))
        << trail.body;
    EXPECT_EQ(trail.body.find(code), std::string::npos);
}

// Every address gets the same answer; only the one user whose address it is gets a mail.
TEST_F(Recovery, AddressesOfNoSingleUserAnswerPositivoAndGetNoMail)
{
    // Two accounts that share an address.
    const Response admin = call("/logout.php", {{"usuario", "admin"}, {"contrasena", server_.password()}});
    const std::string cookie = admin.setCookie.substr(0, admin.setCookie.find(';'));
    for (const char* user : {"compartido1", "compartido2"})
        ASSERT_EQ(postWithCookie(server_.baseUrl() + "/insertarUsuario.php",
                                 {{"nombreCompletoUsuario", "CUENTA COMPARTIDA"}, {"ciUsuario", "1"}, {"celularUsuario", "2"},
                                  {"correoElectronicoUsuario", "compartido@velunda.test"}, {"nombreUsuario", user},
                                  {"contrasenaUsuario", "pw"}},
                                 cookie)
                      .body,
                  "positivo");

    for (const char* address : {"nadie@velunda.test", "retirado@velunda.test" /* a withdrawn user */,
                                "compartido@velunda.test", "", "cajero@velunda.test\r\nBcc: otro@velunda.test",
                                "%@velunda.test"})
        ask(address);
    // Mail goes out in the order asked: once this one is in, any earlier one would be too.
    ask("comedor@velunda.test");
    const auto mails = sink_.waitForMails(1);
    QThread::msleep(300);
    ASSERT_EQ(sink_.mails().size(), 1);
    EXPECT_EQ(mails.front().value(QStringLiteral("rcpt_tos")).toArray().toVariantList(),
              QVariantList{QStringLiteral("comedor@velunda.test")});
}

TEST_F(Recovery, ACodeLivesFifteenMinutes)
{
    ask("cajero@velunda.test");
    const std::string cajero = mailedCode(1);
    ask("comedor@velunda.test");
    const std::string comedor = mailedCode(2);

    server_.advanceClock(14 * 60);
    EXPECT_EQ(change(cajero, "Nueva-Clave-2024"), "positivo");
    server_.advanceClock(2 * 60);
    EXPECT_EQ(change(comedor, "Nueva-Clave-2024"), "negativo");
    EXPECT_EQ(login("comedor", "Nueva-Clave-2024"), "Acceso Denegado");
}

// The request names no user, so every wrong code counts against every live code.
TEST_F(Recovery, FiveWrongTriesVoidACode)
{
    ask("cajero@velunda.test");
    const std::string cajero = mailedCode(1);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(change(other(cajero), "Adivinada-2024"), "negativo");
    EXPECT_EQ(change(cajero, "Nueva-Clave-2024"), "positivo") << "four wrong tries leave the code live";

    ask("comedor@velunda.test");
    const std::string voided = mailedCode(2);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(change(other(voided), "Adivinada-2024"), "negativo");
    EXPECT_EQ(change(voided, "Nueva-Clave-2024"), "negativo") << "the fifth wrong try voids it";
    EXPECT_EQ(login("comedor", "Nueva-Clave-2024"), "Acceso Denegado");

    // The user is not locked out: a new code works.
    ask("comedor@velunda.test");
    EXPECT_EQ(change(mailedCode(3), "Nueva-Clave-2024"), "positivo");
}

// The first IPv4 address of this machine that is not loopback, or an empty text.
std::string nonLoopbackAddress()
{
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return {};
    std::string found;
    for (ifaddrs* a = list; a && found.empty(); a = a->ifa_next) {
        if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET || (a->ifa_flags & IFF_LOOPBACK) || !(a->ifa_flags & IFF_UP))
            continue;
        char buffer[INET_ADDRSTRLEN];
        inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(a->ifa_addr)->sin_addr, buffer, sizeof buffer);
        found = buffer;
    }
    freeifaddrs(list);
    return found;
}

// The mail goes out only over a verified TLS connection, or in plain text to loopback; a
// mail that does not go out changes nothing in the answer.
TEST(RecoveryMail, OnlyOverVerifiedTlsOrToLoopback)
{
    const std::string outside = nonLoopbackAddress();
    if (outside.empty())
        GTEST_SKIP() << "this machine has no address but loopback";
    QTemporaryDir dir;
    SmtpSink tls(SmtpSink::Security::StartTls, QStringLiteral("0.0.0.0"));
    SmtpSink plain(SmtpSink::Security::PlainOnly, QStringLiteral("0.0.0.0"));
    auto withCa = [](std::vector<std::string> args, const std::string& ca) {
        args.back() = ca;
        return args;
    };
    // The password from the environment instead (a file, where given, comes first).
    auto fromEnvironment = [](std::vector<std::string> args) {
        const auto option = std::find(args.begin(), args.end(), "--smtp-password-file");
        args.erase(option, option + 2);
        return args;
    };

    struct Case {
        const char* name;
        std::vector<std::string> args;
        const char* address;
    };
    QTemporaryDir dirs[5];
    const Case cases[] = {
        {"plain text to loopback", fromEnvironment(mailArgs(plain, dirs[0])), "cajero@velunda.test"},
        {"plain text beyond loopback", mailArgs(plain, dirs[1], outside), "comedor@velunda.test"},
        {"certificate of another authority", withCa(mailArgs(tls, dirs[2]), tls.untrustedCaFile().toStdString()),
         "admin@velunda.test"},
        {"certificate that does not name the host", mailArgs(tls, dirs[3], outside), "registrador@velunda.test"},
        {"wrong account password", mailArgs(tls, dirs[4], "127.0.0.1", "otra"), "comunicador@velunda.test"},
    };
    std::vector<std::unique_ptr<ServerFixture>> services;
    setenv("VELUNDA_SMTP_PASSWORD", SmtpSink::password().toUtf8().constData(), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        services.push_back(std::make_unique<ServerFixture>("test", c.args));
        EXPECT_EQ(post(services.back()->baseUrl() + "/solicitarCodigoRecuperacion.php", {{"correoElectronicoUsuario", c.address}})
                      .body,
                  "positivo");
    }
    unsetenv("VELUNDA_SMTP_PASSWORD");
    const auto delivered = plain.waitForMails(1);
    ASSERT_EQ(delivered.size(), 1);
    EXPECT_EQ(text(delivered.front(), "to"), "<cajero@velunda.test>");
    // The failed ones had the same time to arrive.
    QThread::msleep(3000);
    EXPECT_EQ(plain.mails().size(), 1);
    EXPECT_TRUE(tls.mails().isEmpty());
}

// The account's password never stands on the command line, and the mail options go together.
TEST(RecoveryMail, MailOptionsThatDoNotStart)
{
    const char* binary = std::getenv("VELUNDA_SERVER");
    ASSERT_NE(binary, nullptr);
    QTemporaryDir dir;
    const std::string d = dir.path().toStdString();
    const std::pair<const char*, const char*> cases[] = {
        {"--smtp-host 127.0.0.1 --smtp-account a@b.test --smtp-password secreto", "--smtp-password-file"},
        {"--smtp-host 127.0.0.1", "--smtp-account"},
        {"--smtp-account a@b.test", "--smtp-host"},
        {"--smtp-host 127.0.0.1 --smtp-account a@b.test --smtp-port 0", "--smtp-port"},
        {"--smtp-host 127.0.0.1 --smtp-account a@b.test --smtp-password-file /no/such/file", "--smtp-password-file"},
    };
    for (const auto& [args, named] : cases) {
        SCOPED_TRACE(args);
        const std::string command = std::string("'") + binary + "' --db '" + d + "/v.db' --documents '" + d + "/docs' " + args
            + " 2>'" + d + "/err.txt' </dev/null";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 2);
        const std::string err = fileText(d + "/err.txt");
        EXPECT_NE(err.find(named), std::string::npos) << err;
        EXPECT_EQ(err.find("secreto"), std::string::npos) << err;
    }
}

} // namespace
