/*
 * Runs a Python SMTP server as a child process for one test and reads what it stored. The
 * constructor makes a self-signed certificate in a temporary folder, starts the script and waits
 * for it to print its port; the destructor stops it. serviceOptions passes the port, account and
 * certificate to the service under test. mails and waitForMails read the mailbox file that the
 * script appends to.
 */
#include "SmtpSink.h"

#include <QFile>
#include <QJsonDocument>
#include <QElapsedTimer>
#include <QProcessEnvironment>
#include <QThread>

#include <stdexcept>

namespace {

void makeCertificate(const QString& dir, const QString& name)
{
    QProcess openssl;
    // Merged channels put openssl's error text into the exception message below.
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                   QStringLiteral("-nodes"), QStringLiteral("-keyout"), dir + u'/' + name + QStringLiteral("-key.pem"),
                   QStringLiteral("-out"), dir + u'/' + name + QStringLiteral(".pem"), QStringLiteral("-subj"),
                   QStringLiteral("/CN=localhost"), QStringLiteral("-addext"),
                   QStringLiteral("subjectAltName=DNS:localhost,IP:127.0.0.1"), QStringLiteral("-days"), QStringLiteral("2")});
    if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0)
        throw std::runtime_error("openssl could not make a certificate: " + openssl.readAll().toStdString());
}

} // namespace

SmtpSink::SmtpSink(Security security, const QString& listenHost)
{
    if (!dir_.isValid())
        throw std::runtime_error("no temporary folder");
    makeCertificate(dir_.path(), QStringLiteral("server"));

    const QString script = qEnvironmentVariable("VELUNDA_SOURCE_DIR") + QStringLiteral("/scripts/smtp-sink.py");
    QStringList args{script, QStringLiteral("--host"), listenHost, QStringLiteral("--account"), account(), QStringLiteral("--mailbox"),
                     dir_.filePath(QStringLiteral("mailbox.jsonl"))};
    if (security == Security::StartTls)
        args << QStringLiteral("--cert") << caFile() << QStringLiteral("--key") << dir_.filePath(QStringLiteral("server-key.pem"));
    else
        args << QStringLiteral("--no-starttls");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The account password reaches the script through its environment, not its command line.
    env.insert(QStringLiteral("SMTP_SINK_PASSWORD"), password());
    process_.setProcessEnvironment(env);
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The system interpreter: it is the one that has aiosmtpd.
    process_.start(QStringLiteral("/usr/bin/python3"), args);
    QByteArray line;
    // Collects output until a full line arrives; each wait allows 20 s, and a wait that times out
    // or finds the process gone ends the loop.
    while (!line.contains('\n') && process_.waitForReadyRead(20000))
        line += process_.readAllStandardOutput();
    if (!line.startsWith("port "))
        throw std::runtime_error("the SMTP sink did not start: " + line.toStdString());
    // For an output of "port 40123" plus a newline, mid(5) leaves "40123" and the newline, and
    // trimming gives 40123.
    port_ = static_cast<quint16>(line.mid(5).trimmed().toUInt());
}

SmtpSink::~SmtpSink()
{
    // Asks the script to exit first and kills it only if it has not stopped within 5 s.
    process_.terminate();
    if (!process_.waitForFinished(5000)) {
        process_.kill();
        process_.waitForFinished(5000);
    }
}

QString SmtpSink::caFile() const
{
    return dir_.filePath(QStringLiteral("server.pem"));
}

QString SmtpSink::untrustedCaFile()
{
    // A second self-signed certificate, made independently of server.pem, so the server's
    // certificate does not chain to it.
    makeCertificate(dir_.path(), QStringLiteral("other"));
    return dir_.filePath(QStringLiteral("other.pem"));
}

std::vector<std::string> SmtpSink::serviceOptions(const QString& passwordFile, const QString& host,
                                                  const QString& accountPassword) const
{
    QFile file(passwordFile);
    // Truncating leaves only this password, followed by a newline, in the file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(accountPassword.toUtf8() + '\n') < 0)
        throw std::runtime_error("cannot write " + passwordFile.toStdString());
    return {"--smtp-host", host.toStdString(), "--smtp-port", std::to_string(port_), "--smtp-account",
            account().toStdString(), "--smtp-password-file", passwordFile.toStdString(), "--smtp-ca-file",
            caFile().toStdString()};
}

QList<QJsonObject> SmtpSink::mails() const
{
    QList<QJsonObject> result;
    QFile file(dir_.filePath(QStringLiteral("mailbox.jsonl")));
    if (!file.open(QIODevice::ReadOnly))
        return result;
    for (const QByteArray& line : file.readAll().split('\n')) {
        // The mailbox holds one JSON object per line; blank lines, including the one after the
        // last newline, are skipped.
        if (!line.trimmed().isEmpty())
            result.append(QJsonDocument::fromJson(line).object());
    }
    return result;
}

QList<QJsonObject> SmtpSink::waitForMails(qsizetype count, int timeoutMs) const
{
    QElapsedTimer clock;
    clock.start();
    QList<QJsonObject> received = mails();
    // Polls every 50 ms; on timeout it returns whatever has arrived, which may be fewer than
    // count.
    while (received.size() < count && !clock.hasExpired(timeoutMs)) {
        QThread::msleep(50);
        received = mails();
    }
    return received;
}
