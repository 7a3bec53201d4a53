/*
 * Builds a plain-text UTF-8 mail and sends it to one recipient over SMTP with libcurl. SendMail
 * checks the addresses, host and port, then composes the message with ComposeMail, which encodes
 * the display name and subject with EncodeHeaderWord and the body as quoted-printable. libcurl
 * pulls the composed bytes through readMessage from an Upload that records how far it has read. A
 * failed transfer becomes a MailError carrying libcurl's text and, when present, the server's
 * response code.
 */
#include "backend/Mailer.h"

#include "backend/Transfer.h"

#include <QLocale>
#include <QRandomGenerator>
#include <QUuid>
#include <curl/curl.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

bool hasLineBreak(const QString& s)
{
    return s.contains(QLatin1Char('\r')) || s.contains(QLatin1Char('\n'));
}

// Quoted-printable (RFC 2045) of UTF-8 text whose lines end in LF or CRLF; output lines
// end in CRLF and stay within 76 characters through soft line breaks.
QByteArray quotedPrintable(const QString& text)
{
    static const char hex[] = "0123456789ABCDEF";
    QByteArray out;
    const QByteArray utf8 = text.toUtf8();
    // Splitting on LF and then dropping a trailing CR handles both line ends: "a\r\nb" gives "a"
    // and "b".
    const QList<QByteArray> lines = utf8.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QByteArray line = lines[i];
        if (line.endsWith('\r'))
            line.chop(1);
        int column = 0;
        for (qsizetype j = 0; j < line.size(); ++j) {
            const auto c = static_cast<unsigned char>(line[j]);
            const bool last = j + 1 == line.size();
            QByteArray piece;
            // Printable ASCII other than '=' stays as it is; a space or tab is kept only when a
            // character follows it on the line, so "hi " becomes "hi=20".
            if ((c >= 33 && c <= 126 && c != '=') || ((c == ' ' || c == '\t') && !last))
                piece = QByteArray(1, static_cast<char>(c));
            else
                piece = QByteArray{"="} + hex[c >> 4] + hex[c & 15];
            // The limit is 75 so that the '=' of a soft break still fits within 76, and each "=XX"
            // piece moves to the next line whole.
            if (column + piece.size() > 75) {
                out += "=\r\n";
                column = 0;
            }
            out += piece;
            column += static_cast<int>(piece.size());
        }
        // CRLF goes between lines only; the check after the loop ends the body with CRLF, so an
        // empty text gives just "\r\n".
        if (i + 1 < lines.size())
            out += "\r\n";
    }
    if (!out.endsWith("\r\n"))
        out += "\r\n";
    return out;
}

struct Upload {
    QByteArray data;
    qsizetype offset = 0;
};

// libcurl read callback: it copies at most the room libcurl offers from the current offset, and
// returns 0 once everything is sent, which ends the upload.
size_t readMessage(char* buffer, size_t size, size_t count, void* userdata)
{
    auto* upload = static_cast<Upload*>(userdata);
    const size_t room = size * count;
    const size_t left = static_cast<size_t>(upload->data.size() - upload->offset);
    const size_t n = left < room ? left : room;
    memcpy(buffer, upload->data.constData() + upload->offset, n);
    upload->offset += static_cast<qsizetype>(n);
    return n;
}

struct CurlDeleter {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct SlistDeleter {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

} // namespace

// 45 bytes of UTF-8 give 60 base64 characters, so each "=?UTF-8?B?...?=" word is at most 72
// characters, and words after the first are folded onto lines starting with a space.
QByteArray EncodeHeaderWord(const QString& text)
{
    // Split on character boundaries so that every encoded-word decodes on its own.
    QByteArray out;
    QByteArray chunk;
    auto flush = [&] {
        if (chunk.isEmpty())
            return;
        if (!out.isEmpty())
            out += "\r\n ";
        out += "=?UTF-8?B?" + chunk.toBase64() + "?=";
        chunk.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A surrogate pair is taken together so that a four-byte character is never split across
        // two words; a high surrogate at the very end is taken alone.
        qsizetype len = (text[i].isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        const QByteArray ch = text.mid(i, len).toUtf8();
        if (chunk.size() + ch.size() > 45)
            flush();
        chunk += ch;
        i += len - 1;
    }
    flush();
    // An empty text still yields an empty encoded-word, so the header keeps a value.
    if (out.isEmpty())
        out = "=?UTF-8?B?" "?=";
    return out;
}

QByteArray ComposeMail(const MailMessage& message, const QDateTime& date, const QString& messageId)
{
    QByteArray mail;
    // The C locale gives English day and month names whatever the user's locale is.
    mail += "Date: " + QLocale::c().toString(date, u"ddd, dd MMM yyyy HH:mm:ss "_s).toLatin1();
    // The offset is in minutes: UTC-3 gives -180, written as "-0300".
    const int offset = date.offsetFromUtc() / 60;
    mail += QStringLiteral("%1%2%3")
                .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                .arg(std::abs(offset) / 60, 2, 10, QLatin1Char('0'))
                .arg(std::abs(offset) % 60, 2, 10, QLatin1Char('0'))
                .toLatin1();
    mail += "\r\n";
    mail += "Message-ID: <" + messageId.toUtf8() + ">\r\n";
    // The display name is followed directly by the address in angle brackets.
    mail += "From: " + EncodeHeaderWord(message.fromName) + '<' + message.fromAddress.toUtf8() + ">\r\n";
    mail += "To: <" + message.to.toUtf8() + ">\r\n";
    mail += "Subject: " + EncodeHeaderWord(message.subject) + "\r\n";
    mail += "MIME-Version: 1.0\r\n";
    mail += "Content-Type: text/plain; charset=UTF-8\r\n";
    mail += "Content-Transfer-Encoding: quoted-printable\r\n";
    mail += "\r\n";
    mail += quotedPrintable(message.body);
    return mail;
}

void SendMail(const SmtpServer& server, const MailMessage& message)
{
    // Addresses go into SMTP commands and headers: a line break would let the text add
    // commands or headers of its own.
    if (hasLineBreak(message.to) || hasLineBreak(message.fromAddress) || hasLineBreak(server.account))
        throw MailError("La dirección de correo contiene un salto de línea");
    if (server.host.trimmed().isEmpty())
        throw MailError("No se configuró el servidor de correo (SmtpHost)");
    bool portOk = false;
    const int port = server.port.trimmed().toInt(&portOk);
    if (!portOk || port < 1 || port > 65535)
        throw MailError("El puerto del servidor de correo no es válido (SmtpPort)");

    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl)
        throw MailError("No se pudo iniciar el cliente de correo");
    CURL* c = curl.get();

    QString host = server.host.trimmed();
    // An IPv6 literal needs brackets inside the URL, so "::1" becomes "[::1]"; a host that is
    // already bracketed is left alone.
    if (host.contains(QLatin1Char(':')) && !host.startsWith(QLatin1Char('[')))
        host = u'[' + host + u']';
    const QByteArray url = "smtp://" + host.toUtf8() + ':' + QByteArray::number(port);
    const QByteArray account = server.account.toUtf8();
    const QByteArray password = server.password.toUtf8();
    const QByteArray from = '<' + message.fromAddress.toUtf8() + '>';
    const QByteArray to = '<' + message.to.toUtf8() + '>';
    const QByteArray caFile = server.caFile.toUtf8();

    std::unique_ptr<curl_slist, SlistDeleter> recipients(curl_slist_append(nullptr, to.constData()));

    // The Message-ID's domain is the text after the sender's first '@', or "localhost" when there
    // is none.
    const QString domain = message.fromAddress.section(QLatin1Char('@'), 1).trimmed();
    const QString messageId = QUuid::createUuid().toString(QUuid::WithoutBraces) + u'@'
        + (domain.isEmpty() ? u"localhost"_s : domain);
    Upload upload{ComposeMail(message, QDateTime::currentDateTime(), messageId)};

    // Zeroed so that an empty first byte shows libcurl wrote no detail.
    char errorText[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);
    // Keeps libcurl from using signals for its timeouts.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    // STARTTLS is mandatory: without it the login would go out in clear text.
    curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    // The server's certificate and its host name must both check out.
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile.isEmpty())
        curl_easy_setopt(c, CURLOPT_CAINFO, caFile.constData());   // the system folder stays in use
#ifdef Q_OS_WIN
    // On Windows the system's certificate store is used as well.
    curl_easy_setopt(c, CURLOPT_SSL_OPTIONS, static_cast<long>(CURLSSLOPT_NATIVE_CA));
#endif
    curl_easy_setopt(c, CURLOPT_USERNAME, account.constData());
    curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.constData());
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, recipients.get());
    curl_easy_setopt(c, CURLOPT_READFUNCTION, readMessage);
    curl_easy_setopt(c, CURLOPT_READDATA, &upload);
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    // Allows 10 seconds to connect and two minutes for the whole send.
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, 10000L);
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, 120000L);

    // Do not leave the password in libcurl's buffer longer than needed, also when the
    // user cancels the wait.
    struct ForgetPassword {
        CURL* c;
        ~ForgetPassword() { curl_easy_setopt(c, CURLOPT_PASSWORD, ""); }
    };
    CURLcode rc;
    {
        // The scope ends right after runTransfer, whether it returns or throws, so the password is
        // cleared before any error handling runs.
        ForgetPassword forget{c};
        rc = runTransfer(c);
    }
    if (rc != CURLE_OK) {
        // libcurl's detailed message is preferred over the generic text for the code.
        std::string text = errorText[0] ? errorText : curl_easy_strerror(rc);
        long response = 0;
        // The server's code is added only when it is an error and not already in the text: "Login
        // denied" with 535 becomes "Login denied (535)".
        if (curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &response) == CURLE_OK && response >= 400
            && text.find(std::to_string(response)) == std::string::npos)
            text += " (" + std::to_string(response) + ")";
        throw MailError(text);
    }
}
