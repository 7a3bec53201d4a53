// Ticket date windows of verified payrolls and the dining hall registrations.
#include "Database.h"
#include "Json.h"
#include "PayrollRules.h"
#include "Roles.h"
#include "Service.h"
#include "Text.h"

namespace server {

namespace {

// Lists every window of one payroll in id order, each field read straight from ticket_windows; a
// request without a usable idPlanilla gives negativo.
Reply listWindows(Service& service, const Request& request)
{
    const auto payrollId = fieldId(request, "idPlanilla");
    if (!payrollId)
        return negativo();
    auto st = service.db().query("SELECT id, starts_at, ends_at, payroll_id, description, quantity, state "
                                 "FROM ticket_windows WHERE payroll_id = ?1 ORDER BY id");
    st.bind(1, *payrollId);
    JsonRows list;
    while (st.step()) {
        list.beginRow();
        list.add("idFechaHoraTalonario", st.integer(0));
        list.add("fechaInicioTalonario", st.view(1));
        list.add("fechaFinTalonario", st.view(2));
        list.add("idPlanilla", st.integer(3));
        list.add("descripcionTalonario", st.view(4));
        list.add("cantidad", st.integer(5));
        list.add("estadoFechaHoraTalonario", st.view(6));
    }
    return rowsOrNegativo(list);
}

// Saves a window of a verified payroll; "procesado" on success.
Reply saveWindow(Service& service, const Request& request)
{
    const auto payrollId = fieldId(request, "idPlanilla");
    const std::string* start = request.field("fechaInicioTalonario");
    const std::string* end = request.field("fechaFinTalonario");
    const auto quantity = fieldId(request, "cantidad");
    const std::string* description = request.field("descripcionTalonario");
    const auto userId = fieldId(request, "idUsuario");
    // A cantidad above 999 is refused, and the description must pass optionalText with a limit of
    // 200.
    if (!payrollId || !start || !end || !quantity || *quantity > 999 || !optionalText(description, 200)
        || !userId)
        return negativo();
    const auto from = parseDateTime(*start);
    const auto to = parseDateTime(*end);
    // The window must end strictly after it starts; equal times are refused.
    if (!from || !to || *to <= *from)
        return negativo();
    Database& db = service.db();
    WriteTransaction tx(db);
    // The role and payroll checks run inside the write transaction, so the payroll cannot leave
    // VERIFICADO between the check and the insert; each early return rolls back through the
    // transaction's destructor.
    if (!userHoldsRole(db, *userId, kResponsableKem))
        return negativo();
    {
        auto st = db.query("SELECT 1 FROM payrolls WHERE id = ?1 AND state = 'VERIFICADO'");
        st.bind(1, *payrollId);
        if (!st.step())
            return negativo();
    }
    // Both times are stored in formatDateTime's form rather than as sent, so all stored windows
    // share one text format.
    db.query("INSERT INTO ticket_windows(payroll_id, starts_at, ends_at, description, quantity, state, user_id) "
             "VALUES (?1, ?2, ?3, ?4, ?5, 'REGISTRADO', ?6)")
        .bind(1, *payrollId)
        .bind(2, formatDateTime(*from))
        .bind(3, formatDateTime(*to))
        .bind(4, *description)
        .bind(5, *quantity)
        .bind(6, *userId)
        .run();
    tx.commit();
    return answer("procesado");
}

// Generates the pickup times of the window's holders (the stored window is
// authoritative; the other fields the client sends describe the same row).
Reply processWindow(Service& service, const Request& request)
{
    const auto windowId = fieldId(request, "idFechaHoraTalonario");
    if (!windowId)
        return negativo();
    Database& db = service.db();
    WriteTransaction tx(db);
    // idPlanilla is optional: when sent, it must name the window's own payroll; otherwise only the
    // window id is used.
    if (const auto payrollId = fieldId(request, "idPlanilla")) {
        auto st = db.query("SELECT 1 FROM ticket_windows WHERE id = ?1 AND payroll_id = ?2");
        st.bind(1, *windowId).bind(2, *payrollId);
        if (!st.step())
            return negativo();
    }
    // A false result returns without commit, so anything processTicketWindow wrote is rolled back.
    if (!processTicketWindow(db, *windowId))
        return negativo();
    tx.commit();
    return positivo();
}

Reply annulWindow(Service& service, const Request& request)
{
    const auto windowId = fieldId(request, "idFechaHoraTalonario");
    const auto userId = fieldId(request, "idUsuario");
    if (!windowId || !userId)
        return negativo();
    Database& db = service.db();
    WriteTransaction tx(db);
    if (!userHoldsRole(db, *userId, kResponsableKem))
        return negativo();
    db.query("UPDATE ticket_windows SET state = 'ANULADO' WHERE id = ?1 AND state IN ('REGISTRADO', 'PROCESADO')")
        .bind(1, *windowId)
        .run();
    // Exactly one changed row is required: an unknown id, or a window already ANULADO, gives
    // negativo and leaves the payroll lines alone.
    if (db.changes() != 1)
        return negativo();
    // Its pickup times are withdrawn, so the holders can be given another window.
    db.query("UPDATE payroll_lines SET ticket_at = '', ticket_window_id = NULL WHERE ticket_window_id = ?1")
        .bind(1, *windowId)
        .run();
    tx.commit();
    return positivo();
}

Reply diners(Service& service, const Request& request)
{
    const std::string* from = request.field("fechaInicial");
    const std::string* to = request.field("fechaFinal");
    // The dates are only checked here and are then bound as sent; BETWEEN includes both ends, so
    // equal dates give that single day.
    if (!from || !to || !parseDate(*from) || !parseDate(*to))
        return negativo();
    auto st = service.db().query("SELECT h.faculty, h.career, h.surnames, h.names, h.kem, d.date, d.time, d.device "
                                 "FROM dining_registrations d JOIN holders h ON h.id = d.holder_id "
                                 "WHERE d.date BETWEEN ?1 AND ?2 ORDER BY h.faculty, d.date, d.time, d.id");
    st.bind(1, *from).bind(2, *to);
    JsonRows list;
    // One name per selected column, in the SELECT's order: eight columns, eight names.
    static constexpr std::string_view names[] = {"facultad", "carrera", "a",    "n",
                                                 "codigo",   "fecha",   "hora", "biometrico"};
    while (st.step())
        addTextRow(list, st, names);
    return rowsOrNegativo(list);
}

} // namespace

// Maps each client path to its handler; /verificarConeccion.php answers with the diners list.
void addDiningEndpoints(Router& router)
{
    router.add("/cargarDetalleFechaHoraTalonario.php", listWindows);
    router.add("/grabarFechaHora.php", saveWindow);
    router.add("/procesarFechaHoraTalonario.php", processWindow);
    router.add("/anularFechaHoraTalonario.php", annulWindow);
    router.add("/verificarConeccion.php", diners);
}

} // namespace server
