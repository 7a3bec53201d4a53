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
#include <utility>
#include <vector>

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

// How a route reads its request: URL-encoded fields (POST), a multipart upload (POST), or a
// stored file named by the rest of the path (GET, or POST as well; the body is not read).
enum class BodyKind { Form, Upload, File };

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
    // Every path that starts with the prefix: the stored files below it.
    void addFiles(std::string prefix, Handler handler)
    {
        files_.push_back({std::move(prefix), {BodyKind::File, std::move(handler)}});
    }
    // The endpoint of the path, else the file route whose prefix starts it, else null.
    const Endpoint* find(const std::string& path) const;
    std::size_t size() const { return endpoints_.size(); }
    // The endpoints by their whole path (the file routes are not among them).
    const std::unordered_map<std::string, Endpoint>& endpoints() const { return endpoints_; }
    const std::vector<std::pair<std::string, Endpoint>>& fileRoutes() const { return files_; }

private:
    std::unordered_map<std::string, Endpoint> endpoints_;
    std::vector<std::pair<std::string, Endpoint>> files_;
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
// The checks of a text field: present and at most maxCharacters characters long (the client's
// boxes limit characters, and a letter such as Ñ takes two bytes); a required one is not
// empty either.
bool requiredText(const std::string* text, std::size_t maxCharacters);
bool optionalText(const std::string* text, std::size_t maxCharacters);
// True when the user exists and is active.
bool isActiveUser(Database& db, std::int64_t userId);
// True when the user is active and holds the role through an active assignment.
bool userHoldsRole(Database& db, std::int64_t userId, std::string_view role);
// The same test for a user named by user name (the folder commands send the login name).
bool usernameHoldsRole(Database& db, std::string_view username, std::string_view role);

} // namespace server
