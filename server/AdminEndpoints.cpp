// User accounts, roles and their assignment, announcements.
#include "Database.h"
#include "Files.h"
#include "HttpFront.h"
#include "Json.h"
#include "Passwords.h"
#include "Pdf.h"
#include "Roles.h"
#include "Service.h"
#include "Text.h"

#include <filesystem>

namespace server {

namespace {

// Size of the client's column that shows an announcement's document name.
constexpr std::size_t kDocumentNameMax = 80;

// The list never carries passwords or their hashes.
Reply listUsers(Service& service, const Request&)
{
    // Each step yields one user; beginRow opens a new row and the add calls fill it under the
    // client's field names, in id order.
    JsonRows list;
    auto st = service.db().query("SELECT id, full_name, ci, phone, email, username, state FROM users ORDER BY id");
    while (st.step()) {
        list.beginRow();
        list.add("idUsuario", st.integer(0));
        list.add("nombreCompletoUsuario", st.view(1));
        list.add("ciUsuario", st.view(2));
        list.add("celularUsuario", st.view(3));
        list.add("correoElectronicoUsuario", st.view(4));
        list.add("nombreUsuario", st.view(5));
        list.add("estado", st.view(6));
    }
    return rowsOrNegativo(list);
}

// New accounts start as ACTIVO. The text limits are checked before any database work, so a missing
// required field or an over-long value answers negativo.
Reply insertUser(Service& service, const Request& request)
{
    const std::string* fullName = request.field("nombreCompletoUsuario");
    const std::string* ci = request.field("ciUsuario");
    const std::string* phone = request.field("celularUsuario");
    const std::string* email = request.field("correoElectronicoUsuario");
    const std::string* username = request.field("nombreUsuario");
    const std::string* password = request.field("contrasenaUsuario");
    if (!requiredText(fullName, 200) || !optionalText(ci, 20) || !optionalText(phone, 8) || !optionalText(email, 100)
        || !requiredText(username, 30) || !requiredText(password, 200))
        return negativo();
    Database& db = service.db();
    {
        // This first look refuses a taken name before the password is hashed and before the write
        // transaction opens.
        auto st = db.query("SELECT 1 FROM users WHERE username = ?1");
        st.bind(1, *username);
        if (st.step())
            return negativo();
    }
    const std::string hash = hashPassword(*password);
    WriteTransaction tx(db);
    {
        // The name is looked up again inside the transaction, because another request may have
        // added the same name since the first check. Returning here leaves the transaction
        // uncommitted.
        auto st = db.query("SELECT 1 FROM users WHERE username = ?1");
        st.bind(1, *username);
        if (st.step())
            return negativo();
    }
    // The row stores only the hash from hashPassword, never the password that was sent.
    db.query("INSERT INTO users(full_name, ci, phone, email, username, password_hash, state) "
             "VALUES (?1, ?2, ?3, ?4, ?5, ?6, 'ACTIVO')")
        .bind(1, *fullName)
        .bind(2, *ci)
        .bind(3, *phone)
        .bind(4, *email)
        .bind(5, *username)
        .bind(6, hash)
        .run();
    tx.commit();
    return positivo();
}

Reply updateUser(Service& service, const Request& request)
{
    // Only ci, phone and email can change here; the full name and username given at insertion stay
    // as they are.
    const auto userId = fieldId(request, "idUsuario");
    const std::string* ci = request.field("ciUsuario");
    const std::string* phone = request.field("celularUsuario");
    const std::string* email = request.field("correoElectronicoUsuario");
    if (!userId || !optionalText(ci, 20) || !optionalText(phone, 8) || !optionalText(email, 100))
        return negativo();
    Database& db = service.db();
    WriteTransaction tx(db);
    db.query("UPDATE users SET ci = ?2, phone = ?3, email = ?4 WHERE id = ?1 AND state = 'ACTIVO'")
        .bind(1, *userId)
        .bind(2, *ci)
        .bind(3, *phone)
        .bind(4, *email)
        .run();
    // An unknown id and a withdrawn (ANULADO) user both match no row, so changes() is 0 and
    // nothing is committed.
    if (db.changes() != 1)
        return negativo();
    tx.commit();
    return answer("modificado");
}

Reply withdrawUser(Service& service, const Request& request)
{
    const auto userId = fieldId(request, "idUsuario");
    if (!userId)
        return negativo();
    Database& db = service.db();
    WriteTransaction tx(db);
    // Withdrawal keeps the row and only moves it from ACTIVO to ANULADO. Withdrawing the same user
    // a second time finds no ACTIVO row and answers negativo.
    db.query("UPDATE users SET state = 'ANULADO' WHERE id = ?1 AND state = 'ACTIVO'").bind(1, *userId).run();
    if (db.changes() != 1)
        return negativo();
    // A withdrawn user's pending recovery codes die with the account.
    db.query("UPDATE recovery_codes SET used = 1 WHERE user_id = ?1").bind(1, *userId).run();
    // One commit covers both updates, so the account and its recovery codes change together.
    tx.commit();
    return answer("eliminado");
}

Reply listRoles(Service& service, const Request&)
{
    JsonRows list;
    // Roles come in id order; each id is what assignRole expects as idRol.
    auto st = service.db().query("SELECT id, name FROM roles ORDER BY id");
    while (st.step()) {
        list.beginRow();
        list.add("idRol", st.integer(0));
        list.add("rol", st.view(1));
    }
    return rowsOrNegativo(list);
}

Reply insertRole(Service& service, const Request& request)
{
    const std::string* name = request.field("descripcionRol");
    if (!requiredText(name, 200))
        return negativo();
    Database& db = service.db();
    WriteTransaction tx(db);
    // OR IGNORE turns a constraint failure, such as a repeated name if the column is unique, into
    // zero changes, and that answers negativo.
    db.query("INSERT OR IGNORE INTO roles(name) VALUES (?1)").bind(1, *name).run();
    if (db.changes() != 1)
        return negativo();
    tx.commit();
    return positivo();
}

Reply listAssignments(Service& service, const Request& request)
{
    const auto userId = fieldId(request, "idUsuario");
    if (!userId)
        return negativo();
    JsonRows list;
    // Every assignment of the user is listed, withdrawn ones included with their state.
    // idUsuarioRol is the id that the withdraw and reactivate endpoints take.
    auto st = service.db().query("SELECT ur.id, r.name, ur.state FROM user_roles ur JOIN roles r ON r.id = ur.role_id "
                                 "WHERE ur.user_id = ?1 ORDER BY ur.id");
    st.bind(1, *userId);
    while (st.step()) {
        list.beginRow();
        list.add("idUsuarioRol", st.integer(0));
        list.add("rol", st.view(1));
        list.add("estado", st.view(2));
    }
    return rowsOrNegativo(list);
}

// Adds the role to an active user; a withdrawn assignment of the same role is reactivated.
Reply assignRole(Service& service, const Request& request)
{
    const auto userId = fieldId(request, "idUsuario");
    const auto roleId = fieldId(request, "idRol");
    if (!userId || !roleId)
        return negativo();
    Database& db = service.db();
    WriteTransaction tx(db);
    // The user and the role are both checked inside the write transaction, so a missing or
    // withdrawn user, or an unknown role, answers negativo before anything is written.
    if (!isActiveUser(db, *userId))
        return negativo();
    {
        auto st = db.query("SELECT 1 FROM roles WHERE id = ?1");
        st.bind(1, *roleId);
        if (!st.step())
            return negativo();
    }
    // The upsert needs a unique key on (user_id, role_id). With no row, a row is inserted and
    // changes is 1. With an ANULADO row, it is set back to ACTIVO and changes is 1. With an ACTIVO
    // row, the WHERE fails and changes is 0.
    db.query("INSERT INTO user_roles(user_id, role_id, state) VALUES (?1, ?2, 'ACTIVO') "
             "ON CONFLICT(user_id, role_id) DO UPDATE SET state = 'ACTIVO' WHERE state <> 'ACTIVO'")
        .bind(1, *userId)
        .bind(2, *roleId)
        .run();
    if (db.changes() != 1)
        return negativo(); // already held
    tx.commit();
    return positivo();
}

// Moves one assignment from state from to state to and answers done; the endpoint lambdas choose
// the direction and the reply word.
Reply setAssignment(Service& service, const Request& request, const char* from, const char* to, Reply done)
{
    const auto assignmentId = fieldId(request, "idUsuarioRol");
    if (!assignmentId)
        return negativo();
    Database& db = service.db();
    WriteTransaction tx(db);
    // Matching on the expected current state means a repeated call, or an id already in the other
    // state, changes no row and answers negativo.
    db.query("UPDATE user_roles SET state = ?3 WHERE id = ?1 AND state = ?2")
        .bind(1, *assignmentId)
        .bind(2, from)
        .bind(3, to)
        .run();
    if (db.changes() != 1)
        return negativo();
    tx.commit();
    return done;
}

Reply listAnnouncements(Service& service, const Request&)
{
    JsonRows list;
    // Every announcement is listed, withdrawn ones too, with the document name the upload endpoint
    // stored. This list answers through rows, while the other lists use rowsOrNegativo.
    auto st = service.db().query("SELECT id, title, detail, date, document, user_id, state FROM announcements "
                                 "ORDER BY id");
    while (st.step()) {
        list.beginRow();
        list.add("idComunicado", st.integer(0));
        list.add("tituloComunicado", st.view(1));
        list.add("detalleComunicado", st.view(2));
        list.add("fechaComunicado", st.view(3));
        list.add("documentoComunicado", st.view(4));
        list.add("idUsuario", st.integer(5));
        list.add("estadoComunicado", st.view(6));
    }
    return rows(list);
}

Reply insertAnnouncement(Service& service, const Request& request)
{
    const std::string* title = request.field("tituloComunicado");
    const std::string* detail = request.field("detalleComunicado");
    const auto userId = fieldId(request, "idUsuario");
    if (!requiredText(title, 150) || !requiredText(detail, 200) || !userId)
        return negativo();
    Database& db = service.db();
    WriteTransaction tx(db);
    // Announcements are written from the profiles that open the announcement window.
    if (!userHoldsRole(db, *userId, kComunicador) && !userHoldsRole(db, *userId, kAdministrador))
        return negativo();
    // The date comes from today() on the server, not from the client. The document column is left
    // out here; uploadAnnouncementDocument fills it later.
    db.query("INSERT INTO announcements(title, detail, date, user_id, state) VALUES (?1, ?2, ?3, ?4, 'ACTIVO')")
        .bind(1, *title)
        .bind(2, *detail)
        .bind(3, today())
        .bind(4, *userId)
        .run();
    tx.commit();
    return positivo();
}

// The file name is "<idComunicado>#<name>"; the document is stored under a
// plain name of our own and recorded on the announcement.
Reply uploadAnnouncementDocument(Service& service, const Request& request)
{
    if (!request.file)
        return negativo();
    const std::string& sent = request.file->fileName;
    // The first '#' splits the id from the name, so any later '#' belongs to the name and becomes
    // '_' below. For example, "12#Acta final.pdf" gives id 12 and the name part "Acta final.pdf".
    const auto hash = sent.find('#');
    if (hash == std::string::npos)
        return negativo();
    const auto announcementId = parseId(sent.substr(0, hash));
    if (!announcementId)
        return negativo();
    std::string base;
    // The name is filtered byte by byte, so each byte of a multi-byte character becomes its own
    // '_': a two-byte letter turns into two underscores.
    for (char c : sent.substr(hash + 1)) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.'
            || c == '-' || c == '_';
        base += plain ? c : '_';
    }
    // Leading dots are removed; a name part with nothing left, such as "...", becomes "documento".
    while (!base.empty() && base[0] == '.')
        base.erase(0, 1);
    if (base.empty())
        base = "documento";
    // The list shows at most kDocumentNameMax bytes of the name, so a long name
    // keeps its end (the extension) and loses the start of the chosen name.
    const std::string prefix = "comunicado" + std::to_string(*announcementId) + "_";
    // An id whose prefix alone fills the limit leaves no room for any name.
    if (prefix.size() >= kDocumentNameMax)
        return negativo();
    if (prefix.size() + base.size() > kDocumentNameMax)
        base = base.substr(base.size() - (kDocumentNameMax - prefix.size()));
    // The cut may begin at a dot, so leading dots are stripped again, and an empty result falls
    // back to "documento" below.
    while (!base.empty() && base[0] == '.')
        base.erase(0, 1);
    const std::string name = prefix + (base.empty() ? "documento" : base);
    if (!isSafeDocumentName(name))
        return negativo();

    Database& db = service.db();
    WriteTransaction tx(db);
    std::string previous;   // the document this upload replaces, if any
    {
        // Only an active announcement can take a document. Its current document name, or an empty
        // string, is kept for cleanup after the commit.
        auto st = db.query("SELECT COALESCE(document, '') FROM announcements WHERE id = ?1 AND state = 'ACTIVO'");
        st.bind(1, *announcementId);
        if (!st.step())
            return negativo();
        previous = std::string(st.view(0));
    }
    const std::string path = service.documentsDir() + "/" + name;
    // The file is written before the row is updated; if writing fails, the row keeps its old
    // document and nothing is committed.
    if (!writeAtomically(path, request.file->bytes))
        return negativo();
    db.query("UPDATE announcements SET document = ?2 WHERE id = ?1").bind(1, *announcementId).bind(2, name).run();
    tx.commit();
    // A new upload replaces the announcement's document: the file of the old one goes, when it
    // is one this endpoint stored for this announcement under another name.
    if (previous != name && previous.starts_with(prefix) && isSafeDocumentName(previous)) {
        std::error_code ignored;
        std::filesystem::remove(service.documentsDir() + "/" + previous, ignored);
    }
    return positivo();
}

} // namespace

// Binds each client path to its handler; addUpload is used for the one handler that reads
// request.file. The two assignment paths share setAssignment, with opposite states and different
// success replies.
void addAdminEndpoints(Router& router)
{
    router.add("/detalleUsuario.php", listUsers);
    router.add("/insertarUsuario.php", insertUser);
    router.add("/modificarUsuario.php", updateUser);
    router.add("/eliminarUsuario.php", withdrawUser);

    router.add("/detalleRol.php", listRoles);
    router.add("/grabarRolNuevo.php", insertRole);
    router.add("/detalleRolUsuario.php", listAssignments);
    router.add("/insertarRolParaUsuario.php", assignRole);
    router.add("/anularAsignacionRol.php", [](Service& s, const Request& r) {
        return setAssignment(s, r, "ACTIVO", "ANULADO", answer("eliminado"));
    });
    router.add("/reactivarAsignacionRol.php", [](Service& s, const Request& r) {
        return setAssignment(s, r, "ANULADO", "ACTIVO", positivo());
    });

    router.add("/cargarDetalleComunicado.php", listAnnouncements);
    router.add("/insertarComunicado.php", insertAnnouncement);
    router.addUpload("/uploadDocumentoComunicado.php", uploadAnnouncementDocument);
}

} // namespace server
