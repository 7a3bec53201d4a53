#pragma once

#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <string>
#include <vector>

// A real SMTP submission server for one test: scripts/smtp-sink.py under /usr/bin/python3
// (aiosmtpd), listening on loopback unless another address is given, with a certificate
// made for it at start (SAN localhost and 127.0.0.1), one account, and a mailbox file read
// back as JSON objects.
class SmtpSink {
public:
    enum class Security { StartTls, PlainOnly };

    explicit SmtpSink(Security security = Security::StartTls, const QString& listenHost = QStringLiteral("127.0.0.1"));
    ~SmtpSink();

    quint16 port() const { return port_; }
    QString caFile() const;              // the certificate the server presents (its own CA)
    QString untrustedCaFile();           // a CA that did not sign the server's certificate
    static QString account() { return QStringLiteral("oficina@velunda.test"); }
    static QString password() { return QStringLiteral("clave-smtp-de-prueba"); }

    // The velunda-server options that send mail through this sink as its account: the
    // password (the account's unless given) is written to passwordFile.
    std::vector<std::string> serviceOptions(const QString& passwordFile, const QString& host = QStringLiteral("127.0.0.1"),
                                            const QString& accountPassword = password()) const;

    // The messages received so far, oldest first.
    QList<QJsonObject> mails() const;
    // Waits until at least count messages have arrived (mail sent by another process comes
    // when it comes); returns the messages received by then.
    QList<QJsonObject> waitForMails(qsizetype count, int timeoutMs = 20000) const;

private:
    QTemporaryDir dir_;
    QProcess process_;
    quint16 port_ = 0;
};
