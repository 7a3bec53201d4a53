// The service's own outgoing mail (recovery codes): SMTP submission with STARTTLS through
// Poco NetSSL, on one background thread so that no request waits for a mail server.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

namespace server {

// Where and as whom the service sends mail. The password comes from the environment or a
// file, never from the command line (main.cpp).
struct SmtpSettings {
    std::string host;       // empty: the service sends no mail
    int port = 587;
    std::string account;    // login name, and the sender address unless from is given
    std::string from;       // the sender address (empty: the account)
    std::string password;   // empty: no login
    std::string caFile;     // CA certificates that may sign the server's certificate; empty: the system's
    int timeoutSeconds = 30;

    bool configured() const { return !host.empty(); }
    const std::string& sender() const { return from.empty() ? account : from; }
};

// One plain-text message to one recipient.
struct OutgoingMail {
    std::string fromName;   // display name, sent as a UTF-8 encoded-word
    std::string to;
    std::string subject;    // sent as a UTF-8 encoded-word
    std::string body;
};

// True when the text can stand in an SMTP command or a header line: no CR, LF or NUL.
bool isSingleLine(const std::string& text);

// The RFC 5322 text of the message (CRLF line ends, quoted-printable UTF-8 body), with the
// given Date header value and Message-ID.
std::string composeMail(const OutgoingMail& mail, const std::string& sender, const std::string& date,
                        const std::string& messageId);

// Sends one message now and returns once the server accepted it. The connection starts in
// plain text and is upgraded with STARTTLS, verifying the server's certificate and name; a
// server that does not offer STARTTLS is refused unless the connection is to a loopback
// address. Throws std::exception (Poco's exceptions included) with the reason otherwise.
void sendMailNow(const SmtpSettings& settings, const OutgoingMail& mail);

// A queue of messages sent one after the other on the mailer's own thread. A message that
// cannot be sent is logged on standard error (recipient and reason, never the body) and
// dropped. Destroying the mailer finishes the message in progress and drops the rest.
class Mailer {
public:
    static constexpr std::size_t kMaxQueued = 200;

    explicit Mailer(SmtpSettings settings);
    ~Mailer();
    Mailer(const Mailer&) = delete;
    Mailer& operator=(const Mailer&) = delete;

    const SmtpSettings& settings() const { return settings_; }
    // Queues the message; false (and nothing queued) when no mail server is configured or
    // the queue is full.
    bool send(OutgoingMail mail);

private:
    void run();

    SmtpSettings settings_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<OutgoingMail> queue_;
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace server
