// What every endpoint works with: the parsed request, the reply, and the
// service context (this thread's database connection and the document store).
#pragma once

#include "LoginThrottle.h"
#include "Sessions.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

namespace server {

class Database;
class Mailer;

struct UploadedFile {
    std::string fileName; // as the client sent it in the part's header
    std::string bytes;
};

struct Request {
    std::string path;
    std::unordered_map<std::string, std::string> fields;
    std::optional<UploadedFile> file;
    // The session cookie's token as sent (possibly stale), and the user of the live
    // session it names, if any.
    std::string sessionToken;
    std::optional<std::int64_t> sessionUser;

    // The field's value, or nothing when the field is missing.
    const std::string* field(std::string_view name) const;
};

struct Reply {
    int status = 200;
    std::string contentType = "text/html; charset=UTF-8";
    std::string body;
    std::string setCookie; // a Set-Cookie header value, when not empty
    // The user whose session this reply starts (a successful login).
    std::optional<std::int64_t> sessionStartedFor;
};

// Answer words of the contract.
Reply answer(std::string body);
Reply negativo();
Reply positivo();
// A JSON list, or "negativo" when it has no row.
Reply rowsOrNegativo(class JsonRows& rows);
// A refusal with an HTTP status (plain text body, "negativo" unless given).
Reply refusal(int status, std::string body = "negativo");
Reply rows(class JsonRows& rows);
// Writes the statement's current row as one list row: member i is column i, as
// text (an integer column gives its decimal digits).
void addTextRow(class JsonRows& rows, const class Statement& st, std::span<const std::string_view> names);

class Service {
public:
    Service(std::string databasePath, std::string documentsDir);
    ~Service();

    // How long sessions live; whether the service is reached over HTTPS (cookies then
    // carry Secure). Set before the service starts answering.
    SessionLimits sessionLimits;
    bool secure = false;
    // Failed logins per user name.
    LoginThrottle loginThrottle;
    // The service's outgoing mail (recovery codes); none: the service sends no mail.
    std::unique_ptr<Mailer> mailer;

    // This thread's own connection (opened on first use).
    Database& db();
    const std::string& documentsDir() const { return documentsDir_; }
    const std::string& databasePath() const { return databasePath_; }

private:
    std::string databasePath_;
    std::string documentsDir_;
};

enum class BodyKind { Form, Upload };

using Handler = std::function<Reply(Service&, const Request&)>;

struct Endpoint {
    BodyKind kind = BodyKind::Form;
    Handler handler;
};

class Router {
public:
    void add(std::string path, Handler handler) { endpoints_[std::move(path)] = {BodyKind::Form, std::move(handler)}; }
    void addUpload(std::string path, Handler handler)
    {
        endpoints_[std::move(path)] = {BodyKind::Upload, std::move(handler)};
    }
    const Endpoint* find(const std::string& path) const;
    std::size_t size() const { return endpoints_.size(); }
    const std::unordered_map<std::string, Endpoint>& endpoints() const { return endpoints_; }

private:
    std::unordered_map<std::string, Endpoint> endpoints_;
};

// Each area registers its endpoints.
void addAuthEndpoints(Router& router);
void addAdminEndpoints(Router& router);
void addFolderEndpoints(Router& router);
void addPayrollEndpoints(Router& router);
void addDiningEndpoints(Router& router);

Router makeRouter();

// Helpers for reading fields.
std::optional<std::int64_t> fieldId(const Request& request, std::string_view name);
// True when the field is present, has at most maxCharacters characters (the
// client's boxes limit characters, and a letter such as Ñ takes two bytes) and
// is not empty unless allowEmpty.
bool textFits(const std::string* text, std::size_t maxCharacters, bool allowEmpty);
// True when the user exists and is active.
bool isActiveUser(Database& db, std::int64_t userId);
// True when the user is active and holds the role through an active assignment.
bool userHoldsRole(Database& db, std::int64_t userId, std::string_view role);
// The same test for a user named by user name (the folder commands send the login name).
bool usernameHoldsRole(Database& db, std::string_view username, std::string_view role);

} // namespace server
