/*
 * Serves the routed endpoints over plain HTTP or TLS with a Poco HTTP server. The factory makes a
 * RequestHandler for each request, and the handler runs a fixed pipeline: it parses the target and
 * finds the route, refuses wrong methods, encodings and bodies, reads the whole body, and decodes
 * it as URL-encoded fields or multipart parts. It then resolves the session cookie, checks the
 * permission, calls the endpoint, maybe records an audit entry, and finally sends the Reply and
 * logs one line. HttpFront's Impl owns the router, limits, thread pool and server, and the
 * handlers only hold references into it. The logging flag is copied into the factory when serve
 * runs, so logRequests must be called before start or startTls.
 */
#include "HttpFront.h"

#include "Audit.h"
#include "Database.h"
#include "Permissions.h"
#include "Text.h"

#include <Poco/Net/HTTPRequestHandler.h>
#include <Poco/Net/HTTPRequestHandlerFactory.h>
#include <Poco/Net/HTTPServer.h>
#include <Poco/Net/HTTPServerParams.h>
#include <Poco/Net/HTTPServerRequest.h>
#include <Poco/Net/HTTPServerRequestImpl.h>
#include <Poco/Net/HTTPServerResponse.h>
#include <Poco/Net/MessageHeader.h>
#include <Poco/Net/MultipartReader.h>
#include <Poco/Net/NetException.h>
#include <Poco/Net/Context.h>
#include <Poco/Net/NetSSL.h>
#include <Poco/Net/SecureServerSocket.h>
#include <Poco/Net/ServerSocket.h>
#include <Poco/Net/StreamSocket.h>
#include <Poco/StreamCopier.h>
#include <Poco/String.h>
#include <Poco/ThreadPool.h>
#include <Poco/URI.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <mutex>
#include <sstream>

#include <unistd.h>

namespace server {

namespace {

// Gives the value of one hex digit in either case, or -1 for any other character, so callers can
// test both digits before decoding.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Does form-style decoding: '+' becomes a space and '%' with two hex digits becomes that byte, so
// "a%2Bb+c" gives "a+b c". The result may hold bytes that are not UTF-8, and handle checks for
// that afterwards.
std::string decodeComponent(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0
                   && hexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            out += c; // a stray '%' stays as it is
        }
    }
    return out;
}

} // namespace

// Splits on '&' and then on the first '='. Empty pieces, as in "a=1&&b=2" or a trailing '&', are
// skipped and not counted. A name with no '=' gets an empty value, and a repeated name keeps its
// last value. It returns false as soon as the count of non-empty pairs passes maxFields, leaving
// the fields already parsed in request. An empty body yields no fields and returns true.
bool parseUrlEncoded(const std::string& body, std::size_t maxFields, Request& request)
{
    std::size_t count = 0;
    std::size_t start = 0;
    while (start <= body.size()) {
        std::size_t end = body.find('&', start);
        if (end == std::string::npos)
            end = body.size();
        const std::string_view pair(body.data() + start, end - start);
        if (!pair.empty()) {
            if (++count > maxFields)
                return false;
            const std::size_t eq = pair.find('=');
            std::string name = decodeComponent(pair.substr(0, eq));
            std::string value = eq == std::string_view::npos ? std::string() : decodeComponent(pair.substr(eq + 1));
            request.fields[std::move(name)] = std::move(value);
        }
        // Only the last piece can move start past body.size(), and that ends the loop.
        start = end + 1;
    }
    return true;
}

// Every part must be form-data with a name, or the whole body is refused. Plain parts become
// fields, and a later duplicate overwrites an earlier one. Only the file part named "archivo" is
// kept, and a second such part refuses the body. Other file parts are dropped but still count
// toward maxFields. Any Poco or standard exception raised by malformed input comes back as false.
bool parseMultipart(const std::string& body, const std::string& boundary, std::size_t maxFields, Request& request)
{
    if (boundary.empty() || boundary.size() > 200)
        return false;
    try {
        std::istringstream in(body);
        Poco::Net::MultipartReader reader(in, boundary);
        std::size_t count = 0;
        bool any = false;
        while (reader.hasNextPart()) {
            Poco::Net::MessageHeader header;
            reader.nextPart(header);
            any = true;
            if (++count > maxFields)
                return false;
            std::string disposition;
            Poco::Net::NameValueCollection params;
            Poco::Net::MessageHeader::splitParameters(header.get("Content-Disposition", ""), disposition, params);
            if (Poco::icompare(disposition, "form-data") != 0 || !params.has("name"))
                return false;
            std::string content;
            Poco::StreamCopier::copyToString(reader.stream(), content);
            const std::string name = params.get("name");
            if (params.has("filename")) {
                if (name != "archivo")
                    continue; // other files are not ours to keep
                if (request.file)
                    return false;
                request.file = UploadedFile{params.get("filename"), std::move(content)};
            } else {
                request.fields[name] = std::move(content);
            }
        }
        // A body that does not even start with the boundary has no parts.
        return any;
    } catch (const Poco::Exception&) {
        return false;
    } catch (const std::exception&) {
        return false;
    }
}

// Accepts only letters, digits, '.', '_' and '-', up to 200 characters, with no leading dot and no
// "..". Such a name can hold no '/', cannot climb out of the documents directory, and cannot name
// a hidden entry such as ".pending".
bool isSafeDocumentName(const std::string& name)
{
    if (name.empty() || name.size() > 200 || name[0] == '.')
        return false;
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.'
            || c == '_' || c == '-';
        if (!ok)
            return false;
    }
    return name.find("..") == std::string::npos;
}

namespace {

// What the request log keeps of a request: never its body, fields or cookies.
struct Trace {
    // Stays "-" when the target fails to parse, so a 400 for a bad URI logs no path.
    std::string path = "-"; // set once the target parsed
    // Holds the session's user id, or after a login the user the login let in.
    std::optional<std::int64_t> user;
};

// One line on standard error per request: "METHOD PATH STATUS MILLISECONDSms user=ID|-".
// Written with a single write(2), so that lines of concurrent requests never interleave.
void logRequest(const std::string& method, const Trace& trace, int status, std::chrono::steady_clock::duration taken)
{
    const double ms = std::chrono::duration<double, std::milli>(taken).count();
    char user[24] = "-";
    if (trace.user)
        std::snprintf(user, sizeof user, "%lld", static_cast<long long>(*trace.user));
    char line[512];
    // A path is cut rather than the line split: the log is for reading, not for replay.
    const int n = std::snprintf(line, sizeof line, "%.16s %.300s %d %.1fms user=%s\n", method.c_str(),
                                trace.path.c_str(), status, ms, user);
    // snprintf returns the length it wanted, not what it wrote. Capping the write at sizeof line -
    // 1 keeps it inside the buffer and off its terminating zero.
    if (n > 0 && ::write(STDERR_FILENO, line, std::min<std::size_t>(n, sizeof line - 1)) < 0) {
        // A lost log line must not fail the request.
    }
}

// From this size on an answer's body goes straight to the connection's socket.
constexpr std::size_t kDirectBody = 64 * 1024;

// The status, content type, cookie and full Content-Length are set first. A body under 64 KB, a
// HEAD request, or a request that is not Poco's connection-backed type goes out through
// sendBuffer. Any other body goes out after the header in a loop of direct socket sends.
void send(Poco::Net::HTTPServerRequest& request, Poco::Net::HTTPServerResponse& response, const Reply& reply)
{
    response.setStatusAndReason(static_cast<Poco::Net::HTTPResponse::HTTPStatus>(reply.status));
    response.setContentType(reply.contentType);
    if (!reply.setCookie.empty())
        response.set("Set-Cookie", reply.setCookie);
    response.setContentLength64(static_cast<Poco::Int64>(reply.body.size()));
    auto* connection = dynamic_cast<Poco::Net::HTTPServerRequestImpl*>(&request);
    if (!connection || reply.body.size() < kDirectBody || request.getMethod() == Poco::Net::HTTPRequest::HTTP_HEAD) {
        response.sendBuffer(reply.body.data(), reply.body.size());
        return;
    }
    // The response's streams write in 4 KB pieces: a year's holders (26 MB) took 6,600
    // system calls, a third of the service's time on the search. The header goes through
    // them; the body then leaves in as few writes as the socket (plain or TLS) takes.
    response.send().flush();
    Poco::Net::StreamSocket& socket = connection->socket();
    const char* next = reply.body.data();
    std::size_t left = reply.body.size();
    while (left > 0) {
        // The 1 GiB cap per call keeps the count within int, and a partial send only advances next
        // and left.
        const int sent = socket.sendBytes(next, static_cast<int>(std::min<std::size_t>(left, 1 << 30)));
        if (sent <= 0)
            throw Poco::Net::NetException("the connection took no more of the answer");
        next += sent;
        left -= static_cast<std::size_t>(sent);
    }
}

class RequestHandler : public Poco::Net::HTTPRequestHandler {
public:
    RequestHandler(Service& service, const Router& router, const Limits& limits, bool logRequests)
        : service_(service), router_(router), limits_(limits), logRequests_(logRequests)
    {
    }

    // Any std::exception from handle turns into an empty 500, with the URI and the message written
    // to standard error. The reply is still sent and logged.
    void handleRequest(Poco::Net::HTTPServerRequest& request, Poco::Net::HTTPServerResponse& response) override
    {
        const auto started = std::chrono::steady_clock::now();
        Trace trace;
        Reply reply;
        try {
            reply = handle(request, trace);
        } catch (const std::exception& e) {
            std::cerr << "velunda-server: " << request.getURI() << ": " << e.what() << std::endl;
            reply = refusal(500, "");
        }
        // An unread body left on the socket would be parsed as the next request on a kept-alive
        // connection, so such connections are closed after the reply.
        if (reply.status >= 400 && reply.status != 404)
            response.setKeepAlive(false); // the body may not have been read
        send(request, response, reply);
        if (logRequests_)
            logRequest(request.getMethod(), trace, reply.status, std::chrono::steady_clock::now() - started);
    }

private:
    // Refusals come in this order: a bad URI gives 400, an unknown route 404, a method other than
    // POST 405, and a non-identity encoding 415. Chunked or any Transfer-Encoding gives 411, and
    // an oversized body 413. Only file routes also accept GET.
    Reply handle(Poco::Net::HTTPServerRequest& request, Trace& trace)
    {
        std::string path;
        try {
            path = Poco::URI(request.getURI()).getPath();
        } catch (const Poco::Exception&) {
            return refusal(400);
        }
        trace.path = path;

        const Endpoint* endpoint = router_.find(path);
        if (!endpoint)
            return refusal(404, "Not Found");
        const bool fileRoute = endpoint->kind == BodyKind::File;

        const std::string& method = request.getMethod();
        const bool isGet = method == Poco::Net::HTTPRequest::HTTP_GET;
        if (method != Poco::Net::HTTPRequest::HTTP_POST && !(fileRoute && isGet))
            return refusal(405, "Method Not Allowed");

        // Bodies must arrive plain and with their length announced.
        const std::string encoding = request.get("Content-Encoding", "");
        if (!encoding.empty() && Poco::icompare(encoding, "identity") != 0)
            return refusal(415);
        if (request.getChunkedTransferEncoding() || request.has("Transfer-Encoding"))
            return refusal(411);

        const std::string contentType = request.getContentType();
        std::string mediaType;
        Poco::Net::NameValueCollection params;
        Poco::Net::MessageHeader::splitParameters(contentType, mediaType, params);
        const bool multipart = Poco::icompare(mediaType, "multipart/form-data") == 0;

        // The route, not the client, decides how large a body may be and how it
        // is read: a form endpoint takes URL-encoded fields within the small
        // limit, an upload endpoint takes a multipart body. A body of the other
        // kind is refused before it is read. A file route reads no fields.
        const bool uploadRoute = endpoint->kind == BodyKind::Upload;
        const std::size_t limit = uploadRoute ? limits_.uploadBody : limits_.formBody;
        // With chunked transfer refused above, Content-Length is the only way a body can arrive,
        // and a request without it counts as having an empty body.
        const Poco::Int64 length = request.hasContentLength() ? request.getContentLength64() : 0;
        if (length < 0)
            return refusal(400);
        // The cast is sound only because negative lengths were refused just before. For example,
        // with a formBody limit of 4096, a 5000-byte form gets 413 before any byte is read.
        if (static_cast<std::uint64_t>(length) > limit)
            return refusal(413);
        // File routes take any content type. Form routes must not be multipart, and upload routes
        // must be.
        if (!fileRoute && multipart != uploadRoute)
            return refusal(400);
        std::string body;
        if (length > 0) {
            body.resize(static_cast<std::size_t>(length));
            std::istream& in = request.stream();
            in.read(body.data(), length);
            // A short read means the client sent fewer bytes than it announced.
            if (in.gcount() != length)
                return refusal(400);
        }

        Request parsed;
        parsed.path = path;
        parsed.sessionToken = sessionTokenFromCookies(request.get("Cookie", ""));
        // The session store is queried only when a cookie carried a token, so anonymous requests
        // touch no database here.
        if (!parsed.sessionToken.empty())
            parsed.sessionUser = sessionUser(service_.db(), parsed.sessionToken, service_.sessionLimits);
        trace.user = parsed.sessionUser;
        // The client address is used only for the audit record.
        const std::string address = request.clientAddress().host().toString();

        if (fileRoute) {
            // The body, if any, carries nothing for a file.
        } else if (uploadRoute) {
            if (!parseMultipart(body, params.get("boundary", ""), limits_.fields, parsed))
                return refusal(400);
        } else if (!parseUrlEncoded(body, limits_.fields, parsed)) {
            return refusal(400);
        }
        for (const auto& [name, value] : parsed.fields)
            if (!isValidUtf8(name) || !isValidUtf8(value))
                return refusal(400);
        if (parsed.file && !isValidUtf8(parsed.file->fileName))
            return refusal(400);
        // Every route has its line (requirePermissionsFor at construction).
        std::optional<Reply> refused = checkPermission(service_, *permissionOf(path), parsed);
        // A refusal from checkPermission takes the handler's place, so the endpoint never runs for
        // an unpermitted request.
        Reply reply = refused ? std::move(*refused) : endpoint->handler(service_, parsed);
        if (reply.sessionStartedFor)
            trace.user = reply.sessionStartedFor; // a login: the user it let in
        if (belongsInAudit(parsed, reply))
            recordInAudit(service_, parsed, reply, address);
        return reply;
    }

    Service& service_;
    const Router& router_;
    const Limits& limits_;
    bool logRequests_;
};

class Factory : public Poco::Net::HTTPRequestHandlerFactory {
public:
    Factory(Service& service, const Router& router, const Limits& limits, bool logRequests)
        : service_(service), router_(router), limits_(limits), logRequests_(logRequests)
    {
    }
    // Each request gets a fresh handler that shares the factory's references to the service,
    // router and limits.
    Poco::Net::HTTPRequestHandler* createRequestHandler(const Poco::Net::HTTPServerRequest&) override
    {
        return new RequestHandler(service_, router_, limits_, logRequests_);
    }

private:
    Service& service_;
    const Router& router_;
    const Limits& limits_;
    bool logRequests_;
};

} // namespace

// The handlers hold references to router and limits, so Impl must outlive the server. Stop takes
// care of this by tearing down the server before anything else here goes.
struct HttpFront::Impl {
    Service& service;
    Router router;
    Limits limits;
    bool logRequests = false;
    std::unique_ptr<Poco::ThreadPool> pool;
    std::unique_ptr<Poco::Net::HTTPServer> server;
};

HttpFront::HttpFront(Service& service, Router router, Limits limits)
    : impl_(new Impl{service, std::move(router), limits, false, nullptr, nullptr})
{
    // Runs before any server exists, so every route already has its permission line when the first
    // request arrives.
    requirePermissionsFor(impl_->router);
}

HttpFront::~HttpFront()
{
    stop();
}

// Binds with address reuse and a backlog of 128, then returns the port serve reads back from the
// socket. Passing port 0 therefore yields the port the system picked.
int HttpFront::start(const std::string& host, int port)
{
    Poco::Net::ServerSocket socket;
    socket.bind(Poco::Net::SocketAddress(host, static_cast<Poco::UInt16>(port)), true);
    socket.listen(128);
    return serve(socket);
}

int HttpFront::startTls(const std::string& host, int port, const std::string& certFile, const std::string& keyFile)
{
    static std::once_flag once;
    // Initializes SSL once per process, however many fronts start TLS.
    std::call_once(once, [] { Poco::Net::initializeSSL(); });
    // Builds a TLS server context from the given key and certificate that asks no certificate of
    // clients. The cipher list is restricted, and the next line sets TLS 1.2 as the minimum
    // protocol.
    Poco::Net::Context::Ptr context = new Poco::Net::Context(Poco::Net::Context::TLS_SERVER_USE, keyFile, certFile, "",
                                                             Poco::Net::Context::VERIFY_NONE, 9, false,
                                                             "HIGH:!aNULL:!eNULL:!MD5:!RC4");
    context->requireMinimumProtocol(Poco::Net::Context::PROTO_TLSV1_2);
    Poco::Net::SecureServerSocket socket(context);
    socket.bind(Poco::Net::SocketAddress(host, static_cast<Poco::UInt16>(port)), true);
    socket.listen(128);
    return serve(socket);
}

int HttpFront::serve(const Poco::Net::ServerSocket& socket)
{
    const int bound = socket.address().port();

    // The server handles up to maxThreads requests at once and queues up to maxQueued more. A
    // connection serves up to 1000 requests, with a 5-second idle limit for keep-alive and a
    // 60-second socket timeout.
    auto* params = new Poco::Net::HTTPServerParams;
    params->setMaxThreads(impl_->limits.maxThreads);
    params->setMaxQueued(impl_->limits.maxQueued);
    params->setKeepAlive(true);
    params->setMaxKeepAliveRequests(1000);
    params->setKeepAliveTimeout(Poco::Timespan(5, 0));
    params->setTimeout(Poco::Timespan(60, 0));
    // The pool starts at 2 threads and grows to maxThreads. The server runs its connections on
    // this pool, so stop must join the pool after stopping the server.
    impl_->pool = std::make_unique<Poco::ThreadPool>(2, impl_->limits.maxThreads);
    impl_->server = std::make_unique<Poco::Net::HTTPServer>(
        new Factory(impl_->service, impl_->router, impl_->limits, impl_->logRequests), *impl_->pool, socket, params);
    impl_->server->start();
    return bound;
}

void HttpFront::logRequests(bool on)
{
    impl_->logRequests = on;
}

// stopAll(true) also aborts connections in progress. The server is released before the pool is
// joined and freed. Because the server pointer is reset, a second call, such as the one from the
// destructor, does nothing.
void HttpFront::stop()
{
    if (impl_ && impl_->server) {
        impl_->server->stopAll(true);
        impl_->server.reset();
        impl_->pool->joinAll();
        impl_->pool.reset();
    }
}

} // namespace server
