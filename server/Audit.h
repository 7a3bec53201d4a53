// The audit trail: every request that changes state (commands, uploads, logins, password
// changes) and every refused one (401, 403) is appended with its time, the session's user,
// the client's address, the endpoint, its key fields and the outcome. Secrets (passwords,
// recovery codes) and file contents are never written. Rows cannot be changed or deleted.
#pragma once

#include "Service.h"

#include <string>

namespace server {

// True for a request to an endpoint that changes state, and for every refusal (401, 403).
bool belongsInAudit(const Request& request, const Reply& reply);

// Appends the request and its reply (the front calls it when belongsInAudit).
void recordInAudit(Service& service, const Request& request, const Reply& reply, const std::string& address);

// "/detalleBitacora.php": the rows between fechaInicio and fechaFin (yyyy-mm-dd, both
// included), optionally of one user name, newest first; ADMINISTRADOR only.
void addAuditEndpoints(Router& router);

} // namespace server
