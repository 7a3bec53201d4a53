// PostForm over HTTPS against a loopback TLS server whose certificate is signed by a CA
// made for the test: it works with the CA named, and fails without it.
#include "backend/PostForm.h"
#include "backend/Settings.h"
#include "backend/Transport.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

bool run(const QString& program, const QStringList& args, const QString& dir)
{
    QProcess p;
    p.setWorkingDirectory(dir);
    p.start(program, args);
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

class HttpsPost : public ::testing::Test {
protected:
    void SetUp() override
    {
        initTransport();
        ASSERT_TRUE(dir.isValid());
        const QString d = dir.path();
        // A CA, and a server certificate for localhost/127.0.0.1 signed by it.
        ASSERT_TRUE(run(u"openssl"_s, {u"req"_s, u"-x509"_s, u"-newkey"_s, u"rsa:2048"_s,
                                       u"-nodes"_s, u"-keyout"_s, u"ca.key"_s, u"-out"_s,
                                       u"ca.pem"_s, u"-days"_s, u"2"_s, u"-subj"_s,
                                       u"/CN=Velunda Test CA"_s},
                        d));
        ASSERT_TRUE(run(u"openssl"_s, {u"req"_s, u"-newkey"_s, u"rsa:2048"_s, u"-nodes"_s,
                                       u"-keyout"_s, u"server.key"_s, u"-out"_s,
                                       u"server.csr"_s, u"-subj"_s, u"/CN=localhost"_s},
                        d));
        QFile ext(dir.filePath(u"ext.cnf"_s));
        ASSERT_TRUE(ext.open(QIODevice::WriteOnly));
        ext.write("subjectAltName=DNS:localhost,IP:127.0.0.1\n");
        ext.close();
        ASSERT_TRUE(run(u"openssl"_s, {u"x509"_s, u"-req"_s, u"-in"_s, u"server.csr"_s,
                                       u"-CA"_s, u"ca.pem"_s, u"-CAkey"_s, u"ca.key"_s,
                                       u"-CAcreateserial"_s, u"-out"_s, u"server.pem"_s,
                                       u"-days"_s, u"2"_s, u"-extfile"_s, u"ext.cnf"_s},
                        d));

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
        EXPECT_NE(std::string(e.what()).find("certificate"), std::string::npos) << e.what();
    }

    settings().caFile = dir.filePath(u"ca.pem"_s);
    EXPECT_EQ(PostForm(u"/logout.php"_s, {u"usuario=José Pérez"_s}),
              "HTTP/1.1 connection,content-length,content-type,host|usuario=Jos%C3%A9%20P%C3%A9rez");
}
