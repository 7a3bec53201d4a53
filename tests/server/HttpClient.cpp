/*
 * Sends HTTP requests with libcurl for the service tests and hands back the status, the body and
 * the last Set-Cookie value. Each public function builds a body and header lines; postBody or get
 * then sets up a fresh easy handle, and perform runs the transfer, gathers the answer through two
 * callbacks, and frees both the header list and the handle, so callers give up both. libcurl's
 * global setup runs on the first call to perform, through a function-local static. Form bodies are
 * URL-encoded in field order by encodeFields.
 */
#include "HttpClient.h"

#include <curl/curl.h>

#include <stdexcept>

namespace servertest {

namespace {

// libcurl calls this for each chunk of the body; returning the full size * count says the chunk
// was taken, and any other value would abort the transfer.
size_t collect(char* data, size_t size, size_t count, void* out)
{
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

// Called once per header line. The first eleven characters are lowered (A to Z only) so
// "Set-Cookie:" matches in any case; leading spaces and the trailing CR/LF are stripped. For
// example, "Set-Cookie: sid=ab; Path=/\r\n" stores "sid=ab; Path=/". A later Set-Cookie line
// replaces an earlier one, and lines no longer than the name are skipped.
size_t collectHeader(char* data, size_t size, size_t count, void* out)
{
    const std::string line(data, size * count);
    const std::string name = "set-cookie:";
    if (line.size() > name.size()) {
        std::string head = line.substr(0, name.size());
        for (char& c : head)
            c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
        if (head == name) {
            std::string value = line.substr(name.size());
            while (!value.empty() && (value.front() == ' '))
                value.erase(0, 1);
            while (!value.empty() && (value.back() == '\r' || value.back() == '\n'))
                value.pop_back();
            *static_cast<std::string*>(out) = value;
        }
    }
    return size * count;
}

struct Global {
    Global() { curl_global_init(CURL_GLOBAL_DEFAULT); }
};

Response perform(CURL* curl, const std::string& url, curl_slist* headers)
{
    // The static is built only on the first call, so curl_global_init runs once.
    static Global global;
    Response response;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &response.body);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, collectHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &response.setCookie);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 60L);
    // An empty "Expect:" line stops libcurl from sending Expect: 100-continue on larger POSTs, so
    // the body is sent without waiting for a 100 reply; the list returned replaces headers, which
    // may be null.
    headers = curl_slist_append(headers, "Expect:");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    const CURLcode rc = curl_easy_perform(curl);
    // The status is read and the list and handle are freed before the error check, so a failed
    // transfer throws without leaking either.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    if (rc != CURLE_OK)
        throw std::runtime_error(std::string("request failed: ") + curl_easy_strerror(rc));
    return response;
}

// A POST of the body with the header lines; caFile, when given, is the one CA trusted.
Response postBody(const std::string& url, const std::string& body, const std::vector<std::string>& headers,
                  const std::string& caFile = {})
{
    CURL* curl = curl_easy_init();
    curl_slist* list = nullptr;
    for (const auto& h : headers)
        list = curl_slist_append(list, h.c_str());
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    // libcurl keeps a pointer to the data rather than a copy, which holds here because perform
    // finishes inside this call; the explicit size also lets an empty body be sent.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    if (!caFile.empty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.c_str());
    return perform(curl, url, list);
}

const std::string formType = "Content-Type: application/x-www-form-urlencoded";

} // namespace

std::string encodeFields(const Fields& fields)
{
    std::string body;
    CURL* curl = curl_easy_init();
    for (const auto& [name, value] : fields) {
        if (!body.empty())
            body += '&';
        // curl_easy_escape percent-encodes every byte outside the unreserved ASCII set, so a space
        // becomes %20: the field ("a b", "x&y") gives "a%20b=x%26y". Each escaped string is freed
        // with curl_free.
        char* n = curl_easy_escape(curl, name.data(), static_cast<int>(name.size()));
        char* v = curl_easy_escape(curl, value.data(), static_cast<int>(value.size()));
        body += n;
        body += '=';
        body += v;
        curl_free(n);
        curl_free(v);
    }
    curl_easy_cleanup(curl);
    return body;
}

Response post(const std::string& url, const Fields& fields)
{
    return postRaw(url, encodeFields(fields), {formType});
}

Response postRaw(const std::string& url, const std::string& body, const std::vector<std::string>& headers)
{
    return postBody(url, body, headers);
}

Response upload(const std::string& url, const std::string& fileName, const std::string& bytes, const std::string& cookie)
{
    // The same boundary opens the single part with a leading "--" and closes the body with a
    // trailing "--".
    const std::string boundary = "00c0ffee_multipart_boundary";
    std::string body = "--" + boundary + "\r\nContent-Disposition: form-data; name=\"archivo\"; filename=\"" + fileName
        + "\"\r\nContent-Type: application/octet-string\r\n\r\n" + bytes + "\r\n--" + boundary + "--\r\n";
    std::vector<std::string> headers = {"Content-Type: multipart/form-data; boundary=" + boundary};
    if (!cookie.empty())
        headers.push_back("Cookie: " + cookie);
    return postRaw(url, body, headers);
}

Response get(const std::string& url, const std::string& cookie, const std::string& caFile)
{
    CURL* curl = curl_easy_init();
    if (!caFile.empty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.c_str());
    // With no cookie the list starts null, and perform still appends its Expect: line to it.
    return perform(curl, url, cookie.empty() ? nullptr : curl_slist_append(nullptr, ("Cookie: " + cookie).c_str()));
}

Response postWithCookie(const std::string& url, const Fields& fields, const std::string& cookie)
{
    std::vector<std::string> headers = {formType};
    if (!cookie.empty())
        headers.push_back("Cookie: " + cookie);
    return postRaw(url, encodeFields(fields), headers);
}

Response postTrusting(const std::string& url, const Fields& fields, const std::string& caFile)
{
    return postBody(url, encodeFields(fields), {formType}, caFile);
}

// Keeps only the text before the first ';', so "sid=ab; Path=/" gives "sid=ab"; with no ';' find
// returns npos and the whole value is kept, and an empty setCookie gives "".
std::string sessionOf(const Response& login)
{
    const std::string& header = login.setCookie;
    return header.substr(0, header.find(';'));
}

} // namespace servertest
