#include "backend/Transport.h"

#include "ui/WaitCursor.h"

#include <QGuiApplication>
#include <QThread>

#include <curl/curl.h>

#include <memory>
#include <mutex>
#include <optional>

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

void initTransport()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
            throw TransportError("The HTTP library could not be initialised");
    });
}

HttpResponse performRequest(const HttpRequest& request)
{
    initTransport();
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl)
        throw TransportError("The HTTP library could not start a request");
    CURL* c = curl.get();

    char errorText[CURL_ERROR_SIZE] = {};
    HttpResponse response;

    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(c, CURLOPT_URL, request.url.constData());
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(c, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(c, CURLOPT_FRESH_CONNECT, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, connectTimeoutMs);
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");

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
    const QByteArray caFile = qgetenv("VELUNDA_CA_FILE");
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

    CURLcode code;
    {
        // The window is blocked while the request runs; show it.
        std::optional<WaitCursor> wait;
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())
            && QThread::currentThread() == QCoreApplication::instance()->thread())
            wait.emplace();
        code = curl_easy_perform(c);
    }
    if (code != CURLE_OK) {
        const std::string text = errorText[0] ? std::string(errorText) : curl_easy_strerror(code);
        if (isHttpLevel(code))
            throw HttpError(text);
        throw TransportError(text);
    }
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &response.status);
    if (!request.acceptedStatuses.isEmpty() && !request.acceptedStatuses.contains(response.status))
        throw HttpError("Unexpected response status code: " + std::to_string(response.status));
    return response;
}
