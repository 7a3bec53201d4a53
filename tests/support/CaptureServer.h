#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <atomic>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

// A loopback HTTP peer for wire-exact tests. It listens on 127.0.0.1 on a free port and
// serves one connection at a time on its own thread: it reads one request (headers, then
// Content-Length bytes of body), records the raw bytes, writes the next scripted raw
// response and closes the connection.
class CaptureServer {
public:
    // What the server does with the next connection.
    struct Reply {
        QByteArray raw;              // bytes written back as they stand
        bool hold = false;           // read the request, then answer nothing until stopped
    };

    CaptureServer();
    ~CaptureServer();
    CaptureServer(const CaptureServer&) = delete;
    CaptureServer& operator=(const CaptureServer&) = delete;

    quint16 port() const { return port_; }
    QString baseUrl() const;         // "http://127.0.0.1:<port>"

    // Queues the reply for the next connection. Without a queued reply the server answers
    // "200 OK" with an empty body.
    void reply(const QByteArray& raw);
    void replyHold();
    // A raw response with the given status line tail ("404 Not Found"), extra header
    // lines (each ending in CRLF) and body, with Content-Length and Connection: close.
    static QByteArray response(const QByteArray& status, const QByteArray& body,
                               const QByteArray& extraHeaders = {});

    // A socket listening on 127.0.0.1 on a free port with the given accept backlog; the
    // port is stored in *port. Throws when the system refuses.
    static int listenLoopback(int backlog, quint16* port);
    // A loopback port on which nobody listens (it was free a moment ago).
    static quint16 closedPort();

    // The raw requests received so far, in order.
    std::vector<QByteArray> requests() const;
    QByteArray lastRequest() const;

private:
    void run();
    void serve(int fd);

    int listenFd_ = -1;
    quint16 port_ = 0;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::deque<Reply> replies_;
    std::vector<QByteArray> requests_;
    std::thread thread_;
};
