#pragma once

#include "backend/TransportError.h"

#include <QByteArray>
#include <QList>

// A failure at the HTTP level: the server answered, but not acceptably (a status the
// request does not accept, too many redirects, a reply that is not HTTP). what() is the
// HTTP client's error text, for a status "Unexpected response status code: " and the code.
class HttpError : public TransportError {
public:
    using TransportError::TransportError;
};

// The service refused the request for its session (401) or its user's profiles (403) and
// no ServiceRefusalHandler (backend/ServiceRefusal.h) took it.
class ServiceRefused : public HttpError {
public:
    using HttpError::HttpError;
};

// Initialises libcurl and its TLS library once per process: the one place where this
// happens. main() calls it before any window exists; tests and tools that send requests
// call it too. Calling it again does nothing.
void initTransport();

// Every request of the process shares one in-memory cookie jar (the service's session
// cookie rides in it; nothing is written to disk). forgetCookies() empties it, as at the
// end of a session.
void forgetCookies();

// One HTTP/1.1 POST on a new connection, closed after the answer. Every request of the
// program goes through here so that they all share the same connection rules: connect
// time-out 3000 ms and no read time-out, TLS certificates always verified, no headers
// beyond those asked for.
struct HttpRequest {
    QByteArray url;
    QByteArray body;
    QList<QByteArray> headers;   // "Name: value" lines; "Name:" removes a default header
    QByteArray userAgent;        // empty: none is sent
    int maxRedirects = 0;        // 0: redirects are answers; otherwise followed, staying POST
    QList<long> acceptedStatuses; // empty: every status is an answer
};

struct HttpResponse {
    long status = 0;
    QByteArray body;
};

// Performs the request through runTransfer (backend/Transfer.h), so an installed
// TransferWaiter keeps the windows painting and may cancel it. An answer with status 401 or
// 403 goes to the installed ServiceRefusalHandler (backend/ServiceRefusal.h), else fails with
// ServiceRefused. Throws HttpError for the
// HTTP-level failures above and TransportError for every other failure (no route,
// refused, time-out, TLS, cancelled by the user...).
HttpResponse performRequest(const HttpRequest& request);

// The connect time-out of every request, in milliseconds.
inline constexpr long connectTimeoutMs = 3000;
