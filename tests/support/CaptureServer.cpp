/*
 * Runs a fake HTTP server on a loopback port that records each raw request and answers with
 * replies queued in advance. A background thread accepts one connection at a time and reads a
 * whole request, using Content-Length to know when it is complete. It stores the request and sends
 * the next queued reply, or a bare 200 OK when none is queued. A held reply keeps the connection
 * open without answering until destruction. The mutex guards the requests and reply queue shared
 * with the test thread.
 */
#include "support/CaptureServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace {

// Waits up to 50 ms for fd to become readable; false on time-out.
bool readable(int fd)
{
    pollfd p{fd, POLLIN, 0};
    // The 50 ms poll lets run and serve check stop_ again at least that often, so the destructor's
    // join never waits on a blocked accept or recv.
    return ::poll(&p, 1, 50) > 0;
}

} // namespace

int CaptureServer::listenLoopback(int backlog, quint16* port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        throw std::runtime_error("capture server: socket failed");
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel choose a free port, which getsockname then reads back.
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0
        || ::listen(fd, backlog) != 0
        || ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        ::close(fd);
        throw std::runtime_error("capture server: cannot listen on loopback");
    }
    *port = ntohs(addr.sin_port);
    return fd;
}

// Binding and closing at once gives a loopback port that nothing is listening on right afterwards,
// for tests where the connection is refused.
quint16 CaptureServer::closedPort()
{
    quint16 port = 0;
    ::close(listenLoopback(1, &port));
    return port;
}

CaptureServer::CaptureServer()
{
    listenFd_ = listenLoopback(16, &port_);
    thread_ = std::thread([this] { run(); });
}

CaptureServer::~CaptureServer()
{
    stop_ = true;
    // The join comes before the close, so the thread never polls a descriptor that is already
    // closed.
    thread_.join();
    ::close(listenFd_);
}

QString CaptureServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port_);
}

void CaptureServer::reply(const QByteArray& raw)
{
    std::lock_guard lock(mutex_);
    replies_.push_back({raw, false});
}

void CaptureServer::replyHold()
{
    std::lock_guard lock(mutex_);
    replies_.push_back({{}, true});
}

QByteArray CaptureServer::response(const QByteArray& status, const QByteArray& body,
                                   const QByteArray& extraHeaders)
{
    return "HTTP/1.1 " + status + "\r\n" + extraHeaders
         + "Content-Length: " + QByteArray::number(body.size()) + "\r\n"
         + "Connection: close\r\n\r\n" + body;
}

std::vector<QByteArray> CaptureServer::requests() const
{
    std::lock_guard lock(mutex_);
    return requests_;
}

QByteArray CaptureServer::lastRequest() const
{
    std::lock_guard lock(mutex_);
    return requests_.empty() ? QByteArray() : requests_.back();
}

void CaptureServer::run()
{
    while (!stop_) {
        if (!readable(listenFd_))
            continue;
        const int fd = ::accept(listenFd_, nullptr, nullptr);
        if (fd < 0)
            continue;
        serve(fd);
        ::close(fd);
    }
}

void CaptureServer::serve(int fd)
{
    QByteArray raw;
    qsizetype expected = -1;     // total request size once the headers are known
    char buf[65536];
    // With headers ending at offset 100 and Content-Length: 20, expected is 100 + 4 + 20 = 124;
    // reading stops at that size, on EOF or error, or once stop_ is set.
    while (!stop_ && (expected < 0 || raw.size() < expected)) {
        if (!readable(fd))
            continue;
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0)
            break;
        raw.append(buf, n);
        if (expected < 0) {
            const qsizetype end = raw.indexOf("\r\n\r\n");
            if (end < 0)
                continue;
            qsizetype length = 0;
            for (const QByteArray& line : raw.left(end).split('\n')) {
                const QByteArray l = line.trimmed();
                // The header name is matched without regard to case; mid(15) skips the 15
                // characters of "content-length:".
                if (l.toLower().startsWith("content-length:"))
                    length = l.mid(15).trimmed().toLongLong();
            }
            expected = end + 4 + length;
        }
    }

    Reply r{response("200 OK", {}), false};
    {
        std::lock_guard lock(mutex_);
        requests_.push_back(raw);
        if (!replies_.empty()) {
            r = replies_.front();
            replies_.pop_front();
        }
    }
    if (r.hold) {
        // A held reply sends nothing and returns only when the server stops, so the client is left
        // waiting for an answer.
        while (!stop_)
            ::usleep(20000);
        return;
    }
    qsizetype sent = 0;
    while (sent < r.raw.size()) {
        // MSG_NOSIGNAL makes a send to a peer that has closed fail instead of raising SIGPIPE,
        // which ends the loop.
        const ssize_t n = ::send(fd, r.raw.constData() + sent, r.raw.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            break;
        sent += n;
    }
    ::shutdown(fd, SHUT_WR);
    // Let the client read to the end before the socket goes away.
    while (!stop_ && readable(fd) && ::recv(fd, buf, sizeof buf, 0) > 0) {
    }
}
