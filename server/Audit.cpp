/*
 * Keeps the audit log. belongsInAudit decides from a finished request and its reply whether to
 * record it, and recordInAudit writes one audit_log row with the time, acting user, client
 * address, path, the non-secret fields and an outcome word. Every 401 or 403 refusal is recorded;
 * other requests are recorded only for paths whose permission line has Effect::Changes. auditRows
 * lets an administrator read the log back, newest first, filtered by date range and optionally by
 * username.
 */
#include "Audit.h"

#include "Database.h"
#include "Permissions.h"
#include "Roles.h"
#include "Json.h"
#include "Text.h"

#include <algorithm>
#include <vector>

namespace server {

namespace {

// Passwords ("contrasena" at login and recovery, "contrasenaUsuario" of a new user) and
// recovery codes.
bool isSecretField(const std::string& name)
{
    // rfind at position 0 is a prefix test, so every field name beginning with contrasena is left
    // out, as is codigoRecuperacion.
    return name.rfind("contrasena", 0) == 0 || name == "codigoRecuperacion";
}

// "name=value" pairs in name order, each value cut to 100 bytes at a character boundary.
std::string keyFields(const Request& request)
{
    std::vector<const std::pair<const std::string, std::string>*> sorted;
    for (const auto& field : request.fields)
        if (!isSecretField(field.first))
            sorted.push_back(&field);
    std::sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return a->first < b->first; });
    std::string out;
    for (const auto* field : sorted) {
        std::string value = field->second;
        if (value.size() > 100) {
            std::size_t cut = 100;
            // Steps back over UTF-8 continuation bytes (10xxxxxx) so the cut lands on the start of
            // a character. If byte 99 begins a two-byte letter, value[100] is a continuation byte,
            // cut becomes 99, and the half letter is dropped.
            while (cut > 0 && (static_cast<unsigned char>(value[cut]) & 0xC0) == 0x80)
                --cut;
            value.resize(cut);
        }
        if (!out.empty())
            out += "; ";
        out += field->first + "=" + value;
    }
    // Only the upload's file name is recorded, never its bytes.
    if (request.file)
        out += std::string(out.empty() ? "" : "; ") + "archivo=" + request.file->fileName;
    return out;
}

std::string outcomeOf(const Reply& reply)
{
    if (reply.status != 200)
        return std::to_string(reply.status);
    for (const char* word : {"positivo", "negativo", "modificado", "eliminado"})
        if (reply.body == word)
            return word;
    // A refusal body counts as negativo; any other 200 body is a list and counts as positivo.
    if (reply.body == "Acceso Denegado")
        return "negativo";
    return "positivo"; // a list: the request was carried out
}

Reply auditRows(Service& service, const Request& request)
{
    // These refusals are 401 and 403 replies themselves, so each refused attempt to read the log
    // is recorded too.
    if (!request.sessionUser)
        return refusal(401);
    Database& db = service.db();
    if (!userHoldsRole(db, *request.sessionUser, kAdministrador))
        return refusal(403);
    const std::string* from = request.field("fechaInicio");
    const std::string* to = request.field("fechaFin");
    if (!from || !to || !parseDate(*from) || !parseDate(*to))
        return negativo();
    const std::string* user = request.field("usuario");
    // The end date is compared as text with 'z' appended, so a stored value that starts with the
    // end date and goes on with a lower character, such as a time, falls inside the range. An
    // absent usuario binds an empty string, which turns the user filter off.
    auto st = db.query("SELECT a.at, COALESCE(u.username, ''), a.address, a.endpoint, a.fields, a.outcome "
                       "FROM audit_log a LEFT JOIN users u ON u.id = a.user_id "
                       "WHERE a.at >= ?1 AND a.at < ?2 || 'z' AND (?3 = '' OR u.username = ?3) "
                       "ORDER BY a.id DESC");
    st.bind(1, *from).bind(2, *to).bind(3, user ? *user : std::string());
    JsonRows list;
    static constexpr std::string_view names[] = {"fecha", "usuario", "direccion", "operacion", "datos", "resultado"};
    while (st.step())
        addTextRow(list, st, names);
    return rowsOrNegativo(list);
}

} // namespace

bool belongsInAudit(const Request& request, const Reply& reply)
{
    if (reply.status == 401 || reply.status == 403)
        return true;
    const Permission* line = permissionOf(request.path);
    return line && line->effect == Effect::Changes;
}

void recordInAudit(Service& service, const Request& request, const Reply& reply, const std::string& address)
{
    Database& db = service.db();
    WriteTransaction tx(db);
    auto st = db.query("INSERT INTO audit_log(at, user_id, address, endpoint, fields, outcome) "
                       "VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
    st.bind(1, localDateTime(nowSeconds()));
    // A login acts in no earlier session: it is recorded as the user it logged in, if any.
    const std::optional<std::int64_t> user =
        request.path == "/logout.php" ? reply.sessionStartedFor : request.sessionUser;
    // A missing user is stored as NULL; the LEFT JOIN in auditRows then shows an empty username.
    if (user)
        st.bind(2, *user);
    else
        st.bindNull(2);
    st.bind(3, address).bind(4, request.path).bind(5, keyFields(request)).bind(6, outcomeOf(reply)).run();
    tx.commit();
}

void addAuditEndpoints(Router& router)
{
    router.add("/detalleBitacora.php", auditRows);
}

} // namespace server
