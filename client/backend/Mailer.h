#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <stdexcept>

// A mail that could not be handed to the submission server: unreachable server, refused
// login, sender or recipient, no STARTTLS, a certificate that does not verify. what() is
// the mail transport's own error text.
class MailError : public std::runtime_error {
public:
    explicit MailError(const std::string& text) : std::runtime_error(text) {}
};

// The submission server and the account the mail is sent with.
struct SmtpServer {
    QString host;
    QString port = QStringLiteral("587");
    QString account;             // login name, also the sender address
    QString password;
    QString caFile;              // extra CA certificate(s) beside the system ones; may be empty
};

// One plain-text message to one recipient.
struct MailMessage {
    QString fromName;            // display name, sent as a UTF-8 encoded-word
    QString fromAddress;
    QString to;                  // the recipient address, used as given
    QString subject;             // sent as a UTF-8 encoded-word
    QString body;
};

// The RFC 5322 text of the message (CRLF line ends, quoted-printable UTF-8 body).
QByteArray ComposeMail(const MailMessage& message, const QDateTime& date, const QString& messageId);

// "=?UTF-8?B?...?=" for a header text (one encoded-word per at most 45 bytes of UTF-8,
// never splitting a character).
QByteArray EncodeHeaderWord(const QString& text);

// Sends the message: plain connection upgraded with STARTTLS (required: a server that does
// not offer it gets no login), server certificate verified, then AUTH with the account.
// Blocks until the server has accepted the message; throws MailError otherwise, and
// TransportError when the user cancels the wait.
void SendMail(const SmtpServer& server, const MailMessage& message);
