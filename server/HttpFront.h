// The HTTP side of the service (Poco Net): size limits, body parsing, routing
// to the endpoints and the document area.
#pragma once

#include "Service.h"

#include <cstddef>
#include <memory>
#include <string>

namespace Poco::Net {
class ServerSocket;
}

namespace server {

struct Limits {
    std::size_t formBody = 1u << 20;              // URL-encoded forms
    std::size_t uploadBody = 50u * (1u << 20) + 65536; // a 50 MiB file plus its multipart framing
    std::size_t fields = 200;
    int maxThreads = 16;
    int maxQueued = 128;
};

// Turns a URL-encoded body into fields (a repeated name keeps its last value).
// Fails when there are more than maxFields fields.
bool parseUrlEncoded(const std::string& body, std::size_t maxFields, Request& request);
// Reads the fields and the "archivo" file of a multipart body. Fails on a body
// that is not well formed.
bool parseMultipart(const std::string& body, const std::string& boundary, std::size_t maxFields, Request& request);

class HttpFront {
public:
    HttpFront(Service& service, Router router, Limits limits = {});
    ~HttpFront();
    HttpFront(const HttpFront&) = delete;
    HttpFront& operator=(const HttpFront&) = delete;

    // One line per request on standard error (method, path, status, time taken, the user of
    // its session); set before start.
    void logRequests(bool on);

    // Binds and starts serving; returns the port actually bound. With a certificate and
    // its private key (PEM files) the service speaks HTTPS, TLS 1.2 or later only.
    int start(const std::string& host, int port);
    int startTls(const std::string& host, int port, const std::string& certFile, const std::string& keyFile);
    void stop();

private:
    int serve(const Poco::Net::ServerSocket& socket);

    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// A stored document name that stays inside the documents folder: one plain
// file name of letters, digits, '.', '_' and '-' that does not start with '.'.
bool isSafeDocumentName(const std::string& name);

} // namespace server
