#include "backend/Transport.h"

#include "backend/ServiceRefusal.h"
#include "backend/Settings.h"
#include "backend/Transfer.h"
#include "backend/TransferWaiter.h"

#include <QString>
#include <QUrl>
#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>
#include <vector>

#ifdef _WIN32
#include <winsock2.h>
#else
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace {

size_t collectBody(char* data, size_t size, size_t count, void* target)
{
    static_cast<QByteArray*>(target)->append(data, qsizetype(size * count));
    return size * count;
}

struct CurlDeleter {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct SlistDeleter {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

TransferWaiter* installedWaiter = nullptr;
ServiceRefusalHandler* installedRefusalHandler = nullptr;

// Marks the one request in flight. While a request waits, the waiter lets timers and
// posted events run; one of them starting a second request would break the rule that no
// two requests are ever in flight, so that request fails instead of being sent.
class InFlight {
public:
    InFlight()
    {
        if (busy)
            throw TransportError("Otra solicitud al servidor todavía espera su respuesta");
        busy = true;
    }
    ~InFlight() { busy = false; }
    InFlight(const InFlight&) = delete;
    InFlight& operator=(const InFlight&) = delete;

private:
    static inline bool busy = false;
};

// Calls the waiter's end() however the wait is left.
class WaitScope {
public:
    explicit WaitScope(TransferWaiter* w) : waiter(w) { waiter->begin(); }
    ~WaitScope() { waiter->end(); }
    WaitScope(const WaitScope&) = delete;
    WaitScope& operator=(const WaitScope&) = delete;

private:
    TransferWaiter* waiter;
};

// The sockets a transfer has open, so that a cancel can cut them. libcurl ends some
// protocols politely when a transfer is removed (SMTP sends the end of the message and
// waits for the reply, with no limit but the transfer's time-out); on a cut socket that
// ends at once. Only sockets libcurl has not closed yet are listed, so a number the
// system has handed out again is never touched.
struct OpenSockets {
    std::vector<curl_socket_t> fds;

    static int opened(void* self, curl_socket_t fd, curlsocktype)
    {
        static_cast<OpenSockets*>(self)->fds.push_back(fd);
        return CURL_SOCKOPT_OK;
    }
    static int closing(void* self, curl_socket_t fd)
    {
        auto& fds = static_cast<OpenSockets*>(self)->fds;
        fds.erase(std::remove(fds.begin(), fds.end(), fd), fds.end());
#ifdef _WIN32
        return closesocket(fd);
#else
        return ::close(fd);
#endif
    }
    void cut() const
    {
        for (curl_socket_t fd : fds) {
#ifdef _WIN32
            ::shutdown(fd, SD_BOTH);
#else
            ::shutdown(fd, SHUT_RDWR);
#endif
        }
    }
};

// One transfer in a multi handle, taken apart in the order libcurl requires however the
// wait is left: the handle removed (which closes its connection), the multi handle
// cleaned up, then the socket callbacks unset before OpenSockets goes away.
class SteppedTransfer {
public:
    explicit SteppedTransfer(CURL* easy) : easy_(easy), multi_(curl_multi_init())
    {
        curl_easy_setopt(easy_, CURLOPT_SOCKOPTFUNCTION, &OpenSockets::opened);
        curl_easy_setopt(easy_, CURLOPT_SOCKOPTDATA, &sockets_);
        curl_easy_setopt(easy_, CURLOPT_CLOSESOCKETFUNCTION, &OpenSockets::closing);
        curl_easy_setopt(easy_, CURLOPT_CLOSESOCKETDATA, &sockets_);
        if (!multi_ || curl_multi_add_handle(multi_, easy_) != CURLM_OK)
            throw TransportError("No se pudo iniciar la solicitud al servidor");
        added_ = true;
    }
    ~SteppedTransfer()
    {
        if (added_)
            curl_multi_remove_handle(multi_, easy_);
        if (multi_)
            curl_multi_cleanup(multi_);
        curl_easy_setopt(easy_, CURLOPT_SOCKOPTFUNCTION, nullptr);
        curl_easy_setopt(easy_, CURLOPT_SOCKOPTDATA, nullptr);
        curl_easy_setopt(easy_, CURLOPT_CLOSESOCKETFUNCTION, nullptr);
        curl_easy_setopt(easy_, CURLOPT_CLOSESOCKETDATA, nullptr);
    }
    SteppedTransfer(const SteppedTransfer&) = delete;
    SteppedTransfer& operator=(const SteppedTransfer&) = delete;

    CURLM* multi() const { return multi_; }
    // Drops the transfer now: its sockets are cut and the handle removed.
    void drop()
    {
        sockets_.cut();
        curl_multi_remove_handle(multi_, easy_);
        added_ = false;
    }

private:
    OpenSockets sockets_;
    CURL* easy_;
    CURLM* multi_;
    bool added_ = false;
};

// The transfer driven in steps on this thread: the sockets are waited on for at most
// the time to the next poll of the waiter, so the windows paint about every 10 ms. An
// answer within the first 10 ms never reaches the waiter.
CURLcode runWithWaiter(CURL* easy, TransferWaiter* waiter)
{
    using Clock = std::chrono::steady_clock;
    constexpr auto pollEvery = std::chrono::milliseconds(10);

    SteppedTransfer transfer(easy);
    CURLM* multi = transfer.multi();
    WaitScope scope(waiter);
    auto nextPoll = Clock::now() + pollEvery;
    for (;;) {
        int running = 0;
        const CURLMcode mc = curl_multi_perform(multi, &running);
        if (mc != CURLM_OK)
            throw TransportError("Falló la biblioteca de red, error " + std::to_string(int(mc)));
        if (running == 0)
            break;
        if (Clock::now() >= nextPoll) {
            if (waiter->poll()) {
                transfer.drop();
                throw TransportError(cancelledByUserText);
            }
            nextPoll = Clock::now() + pollEvery;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(nextPoll - Clock::now());
        const int timeout = int(std::clamp<long long>(left.count(), 0, pollEvery.count()));
        if (curl_multi_poll(multi, nullptr, 0, timeout, nullptr) != CURLM_OK)
            throw TransportError("No se pudo esperar la respuesta de la red");
    }

    int queued = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
        if (msg->msg == CURLMSG_DONE && msg->easy_handle == easy)
            return msg->data.result;
    }
    return CURLE_RECV_ERROR;
}

// "host:port" of a request's address, for the failure texts.
std::string serverOf(const QByteArray& url)
{
    const QUrl parsed(QString::fromUtf8(url));
    const int port = parsed.port(parsed.scheme() == QLatin1String("https") ? 443 : 80);
    const QString host = parsed.host().contains(u':') ? QStringLiteral("[%1]").arg(parsed.host()) : parsed.host();
    return QStringLiteral("%1:%2").arg(host).arg(port).toStdString();
}

// What a worker reads when a request fails before an answer: in Spanish, naming the server.
std::string failureText(CURLcode code, const QByteArray& url)
{
    const std::string server = " (" + serverOf(url) + ")";
    switch (code) {
    case CURLE_COULDNT_CONNECT:
        return "No se pudo conectar con el servidor" + server;
    case CURLE_COULDNT_RESOLVE_HOST:
        return "No se encontró el servidor" + server;
    case CURLE_COULDNT_RESOLVE_PROXY:
        return "No se encontró el proxy de la red";
    case CURLE_OPERATION_TIMEDOUT:
        return "El servidor no respondió a tiempo" + server;
    case CURLE_GOT_NOTHING:
        return "El servidor no respondió" + server;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_PARTIAL_FILE:
        return "Se cortó la conexión con el servidor" + server;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_SHUTDOWN_FAILED:
        return "No se pudo establecer una conexión segura con el servidor" + server;
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
        return "La dirección del servidor no es válida (" + url.toStdString() + ")";
    case CURLE_TOO_MANY_REDIRECTS:
        return "El servidor redirigió la solicitud demasiadas veces" + server;
    case CURLE_WEIRD_SERVER_REPLY:
        return "El servidor respondió algo que no es HTTP" + server;
    case CURLE_OUT_OF_MEMORY:
        return "No hay memoria suficiente para la respuesta del servidor";
    case CURLE_WRITE_ERROR:
        return "No se pudo recibir la respuesta del servidor" + server;
    default:
        return "Falló la comunicación con el servidor" + server + ", error " + std::to_string(int(code));
    }
}

bool isHttpLevel(CURLcode code)
{
    switch (code) {
    case CURLE_TOO_MANY_REDIRECTS:
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_HTTP_RETURNED_ERROR:
    case CURLE_UNSUPPORTED_PROTOCOL:
        return true;
    default:
        return false;
    }
}

} // namespace

void setTransferWaiter(TransferWaiter* waiter)
{
    installedWaiter = waiter;
}

TransferWaiter* transferWaiter()
{
    return installedWaiter;
}

CURLcode runTransfer(CURL* easy)
{
    InFlight inFlight;
    if (TransferWaiter* waiter = installedWaiter)
        return runWithWaiter(easy, waiter);
    return curl_easy_perform(easy);
}

void setServiceRefusalHandler(ServiceRefusalHandler* handler)
{
    installedRefusalHandler = handler;
}

ServiceRefusalHandler* serviceRefusalHandler()
{
    return installedRefusalHandler;
}

namespace {

// The one cookie jar of the process: every request shares it, so the session cookie the
// login sets goes with every later request. It lives in memory only (no file is ever
// named for it) and ends with the process.
struct CookieJar {
    CURLSH* share = nullptr;
    std::mutex locks[CURL_LOCK_DATA_LAST];

    static void lock(CURL*, curl_lock_data data, curl_lock_access, void* self)
    {
        static_cast<CookieJar*>(self)->locks[data].lock();
    }
    static void unlock(CURL*, curl_lock_data data, void* self)
    {
        static_cast<CookieJar*>(self)->locks[data].unlock();
    }
};

CookieJar& cookieJar()
{
    static CookieJar jar;
    return jar;
}

} // namespace

void initTransport()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
            throw TransportError("No se pudo iniciar la biblioteca de red");
        CookieJar& jar = cookieJar();
        jar.share = curl_share_init();
        if (!jar.share)
            throw TransportError("No se pudo iniciar la biblioteca de red");
        curl_share_setopt(jar.share, CURLSHOPT_LOCKFUNC, &CookieJar::lock);
        curl_share_setopt(jar.share, CURLSHOPT_UNLOCKFUNC, &CookieJar::unlock);
        curl_share_setopt(jar.share, CURLSHOPT_USERDATA, &jar);
        curl_share_setopt(jar.share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
    });
}

void forgetCookies()
{
    CookieJar& jar = cookieJar();
    if (!jar.share)
        return;
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl)
        return;
    curl_easy_setopt(curl.get(), CURLOPT_SHARE, jar.share);
    curl_easy_setopt(curl.get(), CURLOPT_COOKIELIST, "ALL");
}

HttpResponse performRequest(const HttpRequest& request)
{
    initTransport(); // once per process; the cookie jar comes with it
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl)
        throw TransportError("No se pudo iniciar la solicitud al servidor");
    CURL* c = curl.get();

    HttpResponse response;

    curl_easy_setopt(c, CURLOPT_URL, request.url.constData());
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(c, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(c, CURLOPT_FRESH_CONNECT, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, connectTimeoutMs);
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    if (CURLSH* share = cookieJar().share) {
        curl_easy_setopt(c, CURLOPT_SHARE, share);
        curl_easy_setopt(c, CURLOPT_COOKIEFILE, ""); // the cookie engine on, reading no file
    }

    curl_easy_setopt(c, CURLOPT_POST, 1L);
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, request.body.constData());
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()));

    if (request.maxRedirects > 0) {
        curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(c, CURLOPT_MAXREDIRS, long(request.maxRedirects));
        // A 301, 302 or 303 would otherwise turn the POST into a GET.
        curl_easy_setopt(c, CURLOPT_POSTREDIR, long(CURL_REDIR_POST_ALL));
    }
    if (!request.userAgent.isEmpty())
        curl_easy_setopt(c, CURLOPT_USERAGENT, request.userAgent.constData());

    // TLS: the peer and its name are always verified. A test or an office with its own
    // CA names the CA certificate file; on Windows the system store is used.
    const QByteArray caFile = settings().caFile.toLocal8Bit();
    if (!caFile.isEmpty())
        curl_easy_setopt(c, CURLOPT_CAINFO, caFile.constData());
#ifdef _WIN32
    curl_easy_setopt(c, CURLOPT_SSL_OPTIONS, long(CURLSSLOPT_NATIVE_CA));
#endif

    // Only the headers the request names: Expect and Accept would otherwise be added.
    curl_slist* list = nullptr;
    list = curl_slist_append(list, "Expect:");
    list = curl_slist_append(list, "Accept:");
    for (const QByteArray& h : request.headers)
        list = curl_slist_append(list, h.constData());
    std::unique_ptr<curl_slist, SlistDeleter> headers(list);
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, list);

    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, collectBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &response.body);

    const CURLcode code = runTransfer(c);
    if (code != CURLE_OK) {
        const std::string text = failureText(code, request.url);
        if (isHttpLevel(code))
            throw HttpError(text);
        throw TransportError(text);
    }
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &response.status);
    if (response.status == 401 || response.status == 403) {
        // The service refused the request itself: its answer is no answer of the endpoint.
        if (ServiceRefusalHandler* handler = installedRefusalHandler) {
            if (response.status == 401)
                handler->sessionEnded();
            else
                handler->notPermitted();
        }
        throw ServiceRefused("Unexpected response status code: " + std::to_string(response.status));
    }
    if (!request.acceptedStatuses.isEmpty() && !request.acceptedStatuses.contains(response.status))
        throw HttpError("Unexpected response status code: " + std::to_string(response.status));
    return response;
}
