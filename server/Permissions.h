// Who may call what: one table names, for every endpoint and for the stored documents, the
// profiles whose windows call it, the field (if any) that names the acting user, and whether
// it changes stored state (the audit trail records those calls). The front checks it before
// an endpoint runs:
//   - no live session                                  -> 401, nothing changes;
//   - the session's user holds no ACTIVE assignment of
//     one of the endpoint's profiles (read at each
//     request, so a withdrawn role counts at once)     -> 403, nothing changes;
//   - the acting-user field names someone else          -> 403, nothing changes.
#pragma once

#include "Service.h"

#include <optional>
#include <string_view>
#include <vector>

namespace server {

// How the request names its acting user in the "idUsuario" field.
enum class Actor {
    None,     // it does not
    Id,       // the user's id (payroll, holidays, ticket windows, announcements)
    Username, // the user's login name (folders and their report)
};

// Whether a call changes stored state: those, and every refusal, go to the audit trail.
enum class Effect { Reads, Changes };

struct Permission {
    std::string_view path;
    // The profiles that may call it; empty means no session is needed (the login, the
    // recovery requests and the session's own end).
    std::vector<std::string_view> profiles;
    Actor actor = Actor::None;
    Effect effect = Effect::Reads;
};

// The table, one line per endpoint; the stored documents are the line of kDocumentsPath.
const std::vector<Permission>& permissionTable();

// GET of a stored document ("/folders/<name>").
inline constexpr std::string_view kDocumentsPath = "/folders/";

// The line of the path (an endpoint, or kDocumentsPath), or nothing for a path the table
// does not name.
const Permission* permissionOf(std::string_view path);

// Decides the request against its line: nothing when it may go on, else the refusal (401
// or 403). When the request names its acting user and that is the session's user, the
// field is rewritten to the session's own form of it (the endpoint then works with the
// session's user, whatever spelling the field had).
std::optional<Reply> checkPermission(Service& service, const Permission& permission, Request& request);

// Throws std::logic_error naming the first endpoint of the router that the table lacks: a
// route without a line would otherwise be refused to everybody.
void requirePermissionsFor(const Router& router);

} // namespace server
