/*
 * Builds replies, routes paths to endpoints and gives each worker thread its own database
 * connection, and offers field-reading and role-checking helpers for handlers. makeRouter has
 * every area register its routes on one Router, and find resolves a request path to an exact
 * endpoint first and to a file-prefix route second. Handlers get a Service whose db() opens this
 * thread's connection lazily, and they answer through answer, refusal or rows, which set the
 * Reply's status and content type.
 */
#include "Service.h"

#include "Audit.h"
#include "Database.h"
#include "Json.h"
#include "Mailer.h"
#include "Schema.h"
#include "Text.h"

#include <memory>

namespace server {

const std::string* Request::field(std::string_view name) const
{
    // The name is copied into a std::string for the lookup. The returned pointer aims into the
    // request's own map, so it stays valid only while the request and its fields are unchanged.
    auto it = fields.find(std::string(name));
    return it == fields.end() ? nullptr : &it->second;
}

Reply answer(std::string body)
{
    // Status 200 and the HTML content type come from the Reply defaults.
    Reply reply;
    reply.body = std::move(body);
    return reply;
}

Reply negativo()
{
    return answer("negativo");
}

Reply positivo()
{
    return answer("positivo");
}

Reply refusal(int status, std::string body)
{
    Reply reply;
    reply.status = status;
    // Overrides the HTML default so that refusal bodies are sent as plain text.
    reply.contentType = "text/plain; charset=UTF-8";
    reply.body = std::move(body);
    return reply;
}

Reply rowsOrNegativo(JsonRows& list)
{
    // The count is checked before finish(), so an empty list gives the word and not an empty JSON
    // list.
    if (list.rowCount() == 0)
        return negativo();
    return rows(list);
}

Reply rows(JsonRows& list)
{
    Reply reply;
    reply.contentType = "application/json; charset=UTF-8";
    reply.body = list.finish();
    return reply;
}

void addTextRow(JsonRows& list, const Statement& st, std::span<const std::string_view> names)
{
    list.beginRow();
    int column = 0;
    // Names are paired with columns 0, 1, 2… in order, so the names must follow the SELECT's
    // column order.
    for (const std::string_view name : names)
        list.add(name, st.view(column++));
}

Service::Service(std::string databasePath, std::string documentsDir)
    : databasePath_(std::move(databasePath)), documentsDir_(std::move(documentsDir))
{
}

Service::~Service() = default;

Database& Service::db()
{
    // One connection per worker thread; connections are never shared.
    struct Slot {
        const Service* owner = nullptr;
        std::unique_ptr<Database> db;
    };
    thread_local Slot slot;
    // The owner check makes a thread that serves a different Service open a fresh connection; the
    // old one is destroyed when the unique_ptr is reassigned.
    if (slot.owner != this || !slot.db) {
        slot.db = std::make_unique<Database>(databasePath_);
        slot.owner = this;
    }
    return *slot.db;
}

const Endpoint* Router::find(const std::string& path) const
{
    // Exact paths win over file routes. For example, a path registered whole is never taken by a
    // file prefix that also starts it.
    if (auto it = endpoints_.find(path); it != endpoints_.end())
        return &it->second;
    // File prefixes are tried in registration order, and the first that starts the path wins, so a
    // shorter prefix added earlier hides a longer one.
    for (const auto& [prefix, endpoint] : files_)
        if (path.starts_with(prefix))
            return &endpoint;
    return nullptr;
}

Router makeRouter()
{
    Router router;
    addAuthEndpoints(router);
    addAdminEndpoints(router);
    addFolderEndpoints(router);
    addPayrollEndpoints(router);
    addDiningEndpoints(router);
    addAuditEndpoints(router);
    return router;
}

std::optional<std::int64_t> fieldId(const Request& request, std::string_view name)
{
    const std::string* value = request.field(name);
    if (!value)
        return std::nullopt;
    // A missing field and one that is not a plain digit string (such as "-3" or "12a") both give
    // nullopt, so callers cannot tell them apart.
    return parseId(*value);
}

bool optionalText(const std::string* text, std::size_t maxCharacters)
{
    // Length is counted in characters, not bytes. For example, "Año" is 4 bytes but 3 characters.
    return text && characterCount(*text) <= maxCharacters;
}

bool requiredText(const std::string* text, std::size_t maxCharacters)
{
    // An empty string passes optionalText (0 is within any limit), so emptiness is refused only
    // here.
    return optionalText(text, maxCharacters) && !text->empty();
}

bool isActiveUser(Database& db, std::int64_t userId)
{
    auto st = db.query("SELECT 1 FROM users WHERE id = ?1 AND state = 'ACTIVO'");
    st.bind(1, userId);
    // A missing id and an inactive user both give false.
    return st.step();
}

bool userHoldsRole(Database& db, std::int64_t userId, std::string_view role)
{
    // All three conditions must hold: the user is active, the assignment is active and the role
    // has this exact name.
    auto st = db.query("SELECT 1 FROM users u JOIN user_roles ur ON ur.user_id = u.id JOIN roles r ON r.id = ur.role_id "
                       "WHERE u.id = ?1 AND u.state = 'ACTIVO' AND ur.state = 'ACTIVO' AND r.name = ?2");
    st.bind(1, userId).bind(2, role);
    return st.step();
}

bool usernameHoldsRole(Database& db, std::string_view username, std::string_view role)
{
    auto st = db.query("SELECT 1 FROM users u JOIN user_roles ur ON ur.user_id = u.id JOIN roles r ON r.id = ur.role_id "
                       "WHERE u.username = ?1 AND u.state = 'ACTIVO' AND ur.state = 'ACTIVO' AND r.name = ?2");
    st.bind(1, username).bind(2, role);
    return st.step();
}

} // namespace server
