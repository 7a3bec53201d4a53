#pragma once

#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A real SMTP submission server on loopback for one test: scripts/smtp-sink.py under
// /usr/bin/python3 (aiosmtpd), with a certificate made for it at start (SAN localhost and
// 127.0.0.1), one account, and a mailbox file read back as JSON objects.
class SmtpSink {
public:
    enum class Security { StartTls, PlainOnly };

    explicit SmtpSink(Security security = Security::StartTls);
    ~SmtpSink();

    quint16 port() const { return port_; }
    QString caFile() const;              // the certificate the server presents (its own CA)
    QString untrustedCaFile();           // a CA that did not sign the server's certificate
    static QString account() { return QStringLiteral("oficina@velunda.test"); }
    static QString password() { return QStringLiteral("clave-smtp-de-prueba"); }

    // The messages received so far, oldest first.
    QList<QJsonObject> mails() const;

private:
    QTemporaryDir dir_;
    QProcess process_;
    quint16 port_ = 0;
};
