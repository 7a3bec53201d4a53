/*
 * Sends the service's mail over SMTP from one background thread. Mailer::send queues a message
 * under the mutex and wakes run, which takes one message at a time and hands it to sendMailNow.
 * sendMailNow checks the addresses, connects with a time-out, upgrades with STARTTLS through
 * Session and clientContext, logs in, and sends the text that composeMail builds from encodedWords
 * and quotedPrintable headers and body. Message bodies are wiped with sodium_memzero once they are
 * sent, dropped or failed.
 */
#include "Mailer.h"

#include "Passwords.h"

#include <Poco/DateTimeFormat.h>
#include <Poco/DateTimeFormatter.h>
#include <Poco/Environment.h>
#include <Poco/Exception.h>
#include <Poco/LocalDateTime.h>
#include <Poco/Net/Context.h>
#include <Poco/Net/NetException.h>
#include <Poco/Net/NetSSL.h>
#include <Poco/Net/RejectCertificateHandler.h>
#include <Poco/Net/SSLManager.h>
#include <Poco/Net/SecureSMTPClientSession.h>
#include <Poco/Net/SecureStreamSocket.h>
#include <Poco/Net/SocketAddress.h>
#include <Poco/Net/StreamSocket.h>
#include <Poco/String.h>

#include <algorithm>
#include <iostream>
#include <mutex>
#include <sstream>
#include <vector>

#include <sodium.h>

namespace server {

namespace {

std::string base64(std::string_view bytes)
{
    // sodium_base64_encoded_len counts the terminating NUL, so the buffer is one byte longer than
    // the Base64 text.
    std::string out(sodium_base64_encoded_len(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                      sodium_base64_VARIANT_ORIGINAL);
    out.resize(out.size() - 1); // the terminating NUL
    return out;
}

// "=?UTF-8?B?...?=" words of at most 45 bytes of text each, never splitting a character,
// joined by folding white space.
std::string encodedWords(const std::string& text)
{
    std::string out;
    std::size_t at = 0;
    do {
        // 45 bytes encode to 60 Base64 characters, so each word with its "=?UTF-8?B?" and "?=" is
        // 72 characters.
        std::size_t end = std::min(text.size(), at + 45);
        // Backs up off UTF-8 continuation bytes so a word ends before a character starts. For
        // example, with a two-byte character at bytes 44 and 45, end moves from 45 to 44 and the
        // next word starts with that character.
        while (end < text.size() && end > at && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
            --end;
        // Words after the first go on continuation lines: CRLF and a space fold the header.
        if (!out.empty())
            out += "\r\n ";
        // An empty text still gives one empty word, since the loop body runs once.
        out += "=?UTF-8?B?" + base64(std::string_view(text).substr(at, end - at)) + "?=";
        at = end;
    } while (at < text.size());
    return out;
}

// Quoted-printable text with CRLF line ends and soft breaks before 76 characters.
std::string quotedPrintable(const std::string& text)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    std::size_t lineLength = 0;
    auto put = [&](const std::string& piece) {
        // The limit is 75 so that the soft break's '=' still keeps the line within 76 characters;
        // an "=XX" escape is never split across lines.
        if (lineLength + piece.size() > 75) {
            out += "=\r\n";
            lineLength = 0;
        }
        out += piece;
        lineLength += piece.size();
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // A lone LF or a CRLF pair becomes one CRLF line end; a lone CR falls through and is
        // encoded as "=0D".
        if (c == '\n' || (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) {
            if (c == '\r')
                ++i;
            out += "\r\n";
            lineLength = 0;
            continue;
        }
        // A space at the end of a line would be lost in transport, so it is encoded as "=20"
        // instead.
        const bool lineEnds = i + 1 == text.size() || text[i + 1] == '\n' || text[i + 1] == '\r';
        if ((c >= 33 && c <= 126 && c != '=') || (c == ' ' && !lineEnds))
            put(std::string(1, static_cast<char>(c)));
        else
            put(std::string{'=', hex[c >> 4], hex[c & 0xF]});
    }
    return out;
}

// Poco's STARTTLS, over a socket this code connected itself (with a time-out) and checking
// the certificate against the configured host name rather than the address reached.
class Session : public Poco::Net::SecureSMTPClientSession {
public:
    explicit Session(const Poco::Net::StreamSocket& socket) : SecureSMTPClientSession(socket) {}

    // EHLO; true when the server offers STARTTLS.
    bool greet()
    {
        std::string response;
        login(Poco::Environment::nodeName(), response);
        return Poco::toUpper(response).find("STARTTLS") != std::string::npos;
    }

    void upgrade(const std::string& hostName, Poco::Net::Context::Ptr context)
    {
        std::string response;
        const int status = sendCommand("STARTTLS", response);
        if (!isPositiveCompletion(status))
            throw Poco::Net::SMTPException("STARTTLS refused", response, status);
        // The plain socket is replaced by a TLS socket over the same connection; the host name
        // given is the one the certificate is checked against.
        socket() = Poco::Net::SecureStreamSocket::attach(socket(), hostName, context);
    }

    bool reachesLoopback() { return socket().peerAddress().host().isLoopback(); }
};

Poco::Net::Context::Ptr clientContext(const std::string& caFile)
{
    // The once flag makes only the first call set up the SSL library and the client manager; every
    // call still builds a new context.
    static std::once_flag once;
    Poco::Net::Context::Params params;
    params.caLocation = caFile;
    // The system's CA certificates are loaded only when no CA file is configured.
    params.loadDefaultCAs = caFile.empty();
    params.verificationMode = Poco::Net::Context::VERIFY_STRICT;
    params.verificationDepth = 9;
    params.cipherList = "HIGH:!aNULL:!eNULL:!MD5:!RC4";
    Poco::Net::Context::Ptr context = new Poco::Net::Context(Poco::Net::Context::TLS_CLIENT_USE, params);
    context->requireMinimumProtocol(Poco::Net::Context::PROTO_TLSV1_2);
    std::call_once(once, [&] {
        Poco::Net::initializeSSL();
        // A certificate that does not verify ends the handshake. Without a handler of its
        // own, Poco would look for an application configuration to pick one.
        Poco::Net::SSLManager::instance().initializeClient(nullptr, new Poco::Net::RejectCertificateHandler(false),
                                                           context);
    });
    return context;
}

} // namespace

bool isSingleLine(const std::string& text)
{
    // The explicit length is needed so that the NUL is part of the set; a plain literal would end
    // at it.
    return text.find_first_of(std::string("\r\n\0", 3)) == std::string::npos;
}

std::string composeMail(const OutgoingMail& mail, const std::string& sender, const std::string& date,
                        const std::string& messageId)
{
    std::string out;
    out += "Date: " + date + "\r\n";
    out += "Message-ID: <" + messageId + ">\r\n";
    // The display name is followed directly by the address in angle brackets.
    out += "From: " + encodedWords(mail.fromName) + "<" + sender + ">\r\n";
    out += "To: <" + mail.to + ">\r\n";
    out += "Subject: " + encodedWords(mail.subject) + "\r\n";
    out += "MIME-Version: 1.0\r\n";
    out += "Content-Type: text/plain; charset=UTF-8\r\n";
    out += "Content-Transfer-Encoding: quoted-printable\r\n";
    out += "\r\n";
    out += quotedPrintable(mail.body);
    return out;
}

void sendMailNow(const SmtpSettings& settings, const OutgoingMail& mail)
{
    // Addresses go into SMTP commands and headers: a line break would add commands of its own.
    if (!isSingleLine(mail.to) || !isSingleLine(settings.sender()) || !isSingleLine(settings.account))
        throw std::runtime_error("an address holds a line break");
    // Used for the connect, for every command, and again on the TLS socket after the upgrade.
    const Poco::Timespan timeout(settings.timeoutSeconds, 0);

    Poco::Net::StreamSocket socket;
    socket.connect(Poco::Net::SocketAddress(settings.host, static_cast<Poco::UInt16>(settings.port)), timeout);
    Session session(socket);
    session.setTimeout(timeout);
    if (session.greet()) {
        session.upgrade(settings.host, clientContext(settings.caFile));
        // The upgrade replaced the session's socket, so the time-out is set on the new one.
        session.setTimeout(timeout);
    } else if (!session.reachesLoopback()) {
        throw std::runtime_error("the mail server " + settings.host + " offers no STARTTLS");
    }
    if (settings.password.empty())
        session.login();
    else
        session.login(Poco::Net::SMTPClientSession::AUTH_PLAIN, settings.account, settings.password);

    const std::string& sender = settings.sender();
    const auto at = sender.rfind('@');
    // A sender without '@' gives a Message-ID at "localhost".
    const std::string domain = at == std::string::npos ? "localhost" : sender.substr(at + 1);
    const std::string date = Poco::DateTimeFormatter::format(Poco::LocalDateTime(), Poco::DateTimeFormat::RFC1123_FORMAT);
    // The Message-ID takes the first 32 hex digits of a random key, which is 128 random bits.
    std::string text = composeMail(mail, sender, date, randomKey().substr(0, 32) + "@" + domain);
    session.sendAddresses(sender, {mail.to});
    session.sendData();
    std::istringstream in(text);
    session.sendMessage(in);
    // The composed text holds the body, so it is wiped once the server has it.
    sodium_memzero(text.data(), text.size());
    try {
        session.close();
    } catch (const Poco::Exception&) {
        // the message was accepted; a QUIT that fails changes nothing
    }
}

Mailer::Mailer(SmtpSettings settings) : settings_(std::move(settings))
{
    // Without a configured host no thread starts, and send refuses every message, so the queue
    // stays empty.
    if (settings_.configured())
        thread_ = std::thread([this] { run(); });
}

Mailer::~Mailer()
{
    std::size_t dropped = 0;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        dropped = queue_.size();
        // Queued bodies are wiped before they are discarded. A message run has already taken is
        // outside the queue and is not counted.
        for (OutgoingMail& mail : queue_)
            sodium_memzero(mail.body.data(), mail.body.size());
        queue_.clear();
    }
    wake_.notify_all();
    // join waits for run to finish the message in progress; only then is the count of dropped
    // messages reported.
    if (thread_.joinable())
        thread_.join();
    if (dropped > 0)
        std::cerr << "velunda-server: " << dropped << " queued mail(s) not sent: the service is stopping" << std::endl;
}

bool Mailer::send(OutgoingMail mail)
{
    if (!settings_.configured())
        return false;
    {
        std::lock_guard lock(mutex_);
        // The queue is capped at kMaxQueued, and a message sent after the destructor has begun is
        // refused.
        if (stopping_ || queue_.size() >= kMaxQueued)
            return false;
        queue_.push_back(std::move(mail));
    }
    // The notification comes after the lock is released, so run can take the mutex at once.
    wake_.notify_one();
    return true;
}

void Mailer::run()
{
    for (;;) {
        OutgoingMail mail;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            // Stopping is checked before the queue, so the thread ends even when messages are
            // still waiting.
            if (stopping_)
                return;
            mail = std::move(queue_.front());
            queue_.pop_front();
        }
        try {
            sendMailNow(settings_, mail);
        } catch (const Poco::Exception& e) {
            std::cerr << "velunda-server: mail to " << mail.to << " not sent: " << e.displayText() << std::endl;
        } catch (const std::exception& e) {
            std::cerr << "velunda-server: mail to " << mail.to << " not sent: " << e.what() << std::endl;
        }
        // The body is wiped after every attempt, whether it was sent or not.
        sodium_memzero(mail.body.data(), mail.body.size());
    }
}

} // namespace server
