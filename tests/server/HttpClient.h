// A tiny libcurl client for the service tests: form posts, multipart uploads
// and raw requests, returning status and body.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace servertest {

struct Response {
    long status = 0;
    std::string body;
    std::string setCookie; // the value of a Set-Cookie header, if any
};

using Fields = std::vector<std::pair<std::string, std::string>>;

// URL-encoded POST of the fields, in order.
Response post(const std::string& url, const Fields& fields);
// POST of a body as given, with the given extra header lines.
Response postRaw(const std::string& url, const std::string& body, const std::vector<std::string>& headers);
// multipart/form-data POST with one file part "archivo"; the cookie as for postWithCookie.
Response upload(const std::string& url, const std::string& fileName, const std::string& bytes,
                const std::string& cookie = {});
// GET with the cookie as for postWithCookie; caFile, when given, is the one CA trusted.
Response get(const std::string& url, const std::string& cookie = {}, const std::string& caFile = {});
// URL-encoded POST over HTTPS trusting only the CA certificate in caFile (the peer and its
// name are verified); throws when the transfer fails.
Response postTrusting(const std::string& url, const Fields& fields, const std::string& caFile);
// URL-encoded POST with a Cookie header ("name=token"; empty: none).
Response postWithCookie(const std::string& url, const Fields& fields, const std::string& cookie);

std::string encodeFields(const Fields& fields);

// The "name=token" pair of a login answer's Set-Cookie header.
std::string sessionOf(const Response& login);

} // namespace servertest
