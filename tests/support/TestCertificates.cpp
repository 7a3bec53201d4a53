/*
 * Builds a small certificate chain with openssl in the given folder. It first makes a self-signed
 * CA, then a server certificate for CN localhost from its own key and request, signed by that CA
 * with a subject alternative name for localhost and 127.0.0.1. The steps run in order, and the
 * first failure returns false.
 */
#include "support/TestCertificates.h"

#include <QFile>
#include <QProcess>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

bool openssl(const QStringList& args, const QString& dir)
{
    QProcess p;
    // Relative file names in the arguments resolve inside dir because of this working directory.
    p.setWorkingDirectory(dir);
    p.start(u"openssl"_s, args);
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

} // namespace

bool makeTestCertificates(const QString& dir)
{
    if (!openssl({u"req"_s, u"-x509"_s, u"-newkey"_s, u"rsa:2048"_s, u"-nodes"_s, u"-keyout"_s, u"ca.key"_s,
                  u"-out"_s, u"ca.pem"_s, u"-days"_s, u"2"_s, u"-subj"_s, u"/CN=Velunda Test CA"_s},
                 dir))
        return false;
    if (!openssl({u"req"_s, u"-newkey"_s, u"rsa:2048"_s, u"-nodes"_s, u"-keyout"_s, u"server.key"_s, u"-out"_s,
                  u"server.csr"_s, u"-subj"_s, u"/CN=localhost"_s},
                 dir))
        return false;
    QFile ext(dir + u"/ext.cnf"_s);
    if (!ext.open(QIODevice::WriteOnly) || ext.write("subjectAltName=DNS:localhost,IP:127.0.0.1\n") < 0)
        return false;
    ext.close();
    // -CAcreateserial also leaves a ca.srl serial file in the folder.
    return openssl({u"x509"_s, u"-req"_s, u"-in"_s, u"server.csr"_s, u"-CA"_s, u"ca.pem"_s, u"-CAkey"_s, u"ca.key"_s,
                    u"-CAcreateserial"_s, u"-out"_s, u"server.pem"_s, u"-days"_s, u"2"_s, u"-extfile"_s,
                    u"ext.cnf"_s},
                   dir);
}
