#include "Permissions.h"

#include "Database.h"
#include "Roles.h"
#include "Text.h"

#include <stdexcept>
#include <string>

namespace server {

const std::vector<Permission>& permissionTable()
{
    // Read it beside the client: each block is what one profile's windows send.
    static const std::vector<Permission> table{
        // The login window: the login, the recovery of a forgotten password, the session's end.
        {"/logout.php", {}, Actor::None, Effect::Changes},
        {"/cerrarSesion.php", {}, Actor::None, Effect::Changes},
        {"/solicitarCodigoRecuperacion.php", {}, Actor::None, Effect::Changes},
        {"/colocarCodigoRecuperacion.php", {}, Actor::None, Effect::Changes},
        {"/cambiarContrasena.php", {}, Actor::None, Effect::Changes},

        // ADMINISTRADOR, the administration window: users, roles and their assignments.
        // The user list carries CI, phone and e-mail.
        {"/detalleUsuario.php", {kAdministrador}},
        {"/insertarUsuario.php", {kAdministrador}, Actor::None, Effect::Changes},
        {"/modificarUsuario.php", {kAdministrador}, Actor::None, Effect::Changes},
        {"/eliminarUsuario.php", {kAdministrador}, Actor::None, Effect::Changes},
        {"/detalleRol.php", {kAdministrador}},
        {"/grabarRolNuevo.php", {kAdministrador}, Actor::None, Effect::Changes},
        {"/detalleRolUsuario.php", {kAdministrador}},
        {"/insertarRolParaUsuario.php", {kAdministrador}, Actor::None, Effect::Changes},
        {"/anularAsignacionRol.php", {kAdministrador}, Actor::None, Effect::Changes},
        {"/reactivarAsignacionRol.php", {kAdministrador}, Actor::None, Effect::Changes},
        {"/detalleBitacora.php", {kAdministrador}},
        // The announcements window: from the administration window's menu, and COMUNICADOR's
        // own window.
        {"/cargarDetalleComunicado.php", {kAdministrador, kComunicador}},
        {"/insertarComunicado.php", {kAdministrador, kComunicador}, Actor::Id, Effect::Changes},
        {"/uploadDocumentoComunicado.php", {kAdministrador, kComunicador}, Actor::None, Effect::Changes},

        // REGISTRADOR, the digitization page: folder searches, uploads, the document viewer
        // and the digitization report.
        {"/obtenerFacultadFolder.php", {kRegistrador}},
        {"/buscarFacultadTipoGestion.php", {kRegistrador}},
        {"/buscarCodigoKem.php", {kRegistrador}},
        {"/uploadLazarus.php", {kRegistrador}, Actor::None, Effect::Changes},
        {"/uploadLazarusInsert.php", {kRegistrador}, Actor::None, Effect::Changes},
        {"/actualizarCampoDocumento.php", {kRegistrador}, Actor::Username, Effect::Changes},
        {"/verificarDocumento.php", {kRegistrador}, Actor::None, Effect::Changes},
        {"/bitacoraInsertar.php", {kRegistrador}, Actor::Username, Effect::Changes},
        {"/imprimirDetalleDigitalizacion.php", {kRegistrador}, Actor::Username},
        {kDocumentsPath, {kRegistrador}},
        // The page offers the annul of a document only to a user who is also ADMINISTRADOR.
        {"/anularDocumento.php", {kAdministrador}, Actor::None, Effect::Changes},

        // RESPONSABLE KEM, the payroll page: payrolls and their commands, their reports (the
        // cheque, ticket and dining reports of the cashier and dining folders included), the
        // holders' list, the holiday calendar and a payroll's ticket windows.
        {"/cargarPlanilla.php", {kResponsableKem}},
        {"/grabarPlanilla.php", {kResponsableKem}, Actor::Id, Effect::Changes},
        {"/cargarDatosDeCaja.php", {kResponsableKem}, Actor::Id, Effect::Changes},
        {"/verificarPlanilla.php", {kResponsableKem}, Actor::Id, Effect::Changes},
        {"/anularPlanilla.php", {kResponsableKem}, Actor::Id, Effect::Changes},
        {"/verPlanilla.php", {kResponsableKem}},
        {"/verPlanillaBanco.php", {kResponsableKem}},
        {"/reporteGeneral.php", {kResponsableKem}},
        {"/imprimirDetalleMes.php", {kResponsableKem}},
        {"/imprimirCheque.php", {kResponsableKem}},
        {"/imprimirDetalleComedor.php", {kResponsableKem}},
        {"/imprimirTicket.php", {kResponsableKem}},
        {"/estadisticaFacultadDias.php", {kResponsableKem}},
        {"/gestionadorBuscarFacultadTipoGestion.php", {kResponsableKem}},
        {"/obtenerFacultadGestor.php", {kResponsableKem}},
        {"/modificarBecario.php", {kResponsableKem}, Actor::None, Effect::Changes},
        {"/cargarDiasFeriados.php", {kResponsableKem}},
        {"/grabarRegistroFeriado.php", {kResponsableKem}, Actor::Id, Effect::Changes},
        {"/anularDiasFeriados.php", {kResponsableKem}, Actor::Id, Effect::Changes},
        {"/cargarDetalleFechaHoraTalonario.php", {kResponsableKem}},
        {"/grabarFechaHora.php", {kResponsableKem}, Actor::Id, Effect::Changes},
        {"/procesarFechaHoraTalonario.php", {kResponsableKem}, Actor::Id, Effect::Changes},
        {"/anularFechaHoraTalonario.php", {kResponsableKem}, Actor::Id, Effect::Changes},

        // CAJA, the cashier page.
        {"/cargarPlanillaParaCaja.php", {kCaja}},

        // COMEDOR, the dining page.
        {"/verificarConeccion.php", {kComedor}},
    };
    return table;
}

const Permission* permissionOf(std::string_view path)
{
    if (path.substr(0, kDocumentsPath.size()) == kDocumentsPath)
        path = kDocumentsPath;
    for (const Permission& permission : permissionTable())
        if (permission.path == path)
            return &permission;
    return nullptr;
}

std::optional<Reply> checkPermission(Service& service, const Permission& permission, Request& request)
{
    if (permission.profiles.empty())
        return std::nullopt;
    if (!request.sessionUser)
        return refusal(401);

    // The user's name and active profiles, read now: a withdrawn role or user counts at once.
    Database& db = service.db();
    auto st = db.query("SELECT u.username, r.name FROM users u "
                       "JOIN user_roles ur ON ur.user_id = u.id AND ur.state = 'ACTIVO' "
                       "JOIN roles r ON r.id = ur.role_id "
                       "WHERE u.id = ?1 AND u.state = 'ACTIVO'");
    st.bind(1, *request.sessionUser);
    std::string username;
    bool allowed = false;
    while (st.step()) {
        username = st.text(0);
        for (std::string_view profile : permission.profiles)
            allowed = allowed || st.view(1) == profile;
    }
    if (!allowed)
        return refusal(403);

    if (permission.actor == Actor::None)
        return std::nullopt;
    auto field = request.fields.find("idUsuario");
    if (field == request.fields.end())
        return std::nullopt; // the endpoint answers a request without it as before
    if (permission.actor == Actor::Id) {
        if (parseId(field->second) != request.sessionUser)
            return refusal(403);
        field->second = std::to_string(*request.sessionUser);
    } else if (field->second != username) {
        return refusal(403);
    }
    return std::nullopt;
}

void requirePermissionsFor(const Router& router)
{
    for (const auto& [path, endpoint] : router.endpoints())
        if (!permissionOf(path) || path == kDocumentsPath)
            throw std::logic_error("no permission line for " + path);
    for (const auto& [prefix, endpoint] : router.fileRoutes())
        if (!permissionOf(prefix))
            throw std::logic_error("no permission line for " + prefix);
}

} // namespace server
