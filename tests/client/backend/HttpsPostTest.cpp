// PostForm over HTTPS against a loopback TLS server whose certificate is signed by a CA
// made for the test: it works with the CA named, and fails without it.
#include "backend/PostForm.h"
#include "backend/Settings.h"
#include "backend/Transport.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "TestCertificates.h"

using namespace Qt::StringLiterals;

namespace {

class HttpsPost : public ::testing::Test {
protected:
    void SetUp() override
    {
        initTransport();
        ASSERT_TRUE(dir.isValid());
        // A CA, and a server certificate for localhost/127.0.0.1 signed by it.
        ASSERT_TRUE(makeTestCertificates(dir.path().toStdString()));

        const QString script = qEnvironmentVariable("VELUNDA_SOURCE_DIR")
                             + u"/tests/client/backend/tls_echo_server.py"_s;
        server.start(u"/usr/bin/python3"_s,
                     {script, dir.filePath(u"server.pem"_s), dir.filePath(u"server.key"_s)});
        ASSERT_TRUE(server.waitForStarted(10000));
        ASSERT_TRUE(server.waitForReadyRead(10000)) << server.readAllStandardError().toStdString();
        port = server.readLine().trimmed();
        ASSERT_FALSE(port.isEmpty());
        settings().serverBaseUrl = u"https://localhost:"_s + QString::fromLatin1(port);
    }

    void TearDown() override
    {
        settings().caFile.clear();
        server.kill();
        server.waitForFinished();
    }

    QTemporaryDir dir;
    QProcess server;
    QByteArray port;
};

} // namespace

TEST_F(HttpsPost, WorksWithTheOfficeCaAndRefusesAnUnknownCertificate)
{
    try {
        PostForm(u"/logout.php"_s, {u"idUsuario=1"_s});
        FAIL() << "an unverified certificate was accepted";
    } catch (const TransportError& e) {
        EXPECT_NE(std::string(e.what()).find("No se pudo establecer una conexión segura con el servidor"), std::string::npos)
            << e.what();
    }

    settings().caFile = dir.filePath(u"ca.pem"_s);
    EXPECT_EQ(PostForm(u"/logout.php"_s, {u"usuario=José Pérez"_s}),
              "HTTP/1.1 connection,content-length,content-type,host|usuario=Jos%C3%A9%20P%C3%A9rez");
}
