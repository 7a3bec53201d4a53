// Payrolls and their reports, holders, the holiday calendar, the cashier's
// payment list and cheques.
#include "Database.h"
#include "Json.h"
#include "PayrollRules.h"
#include "Roles.h"
#include "Service.h"
#include "Text.h"

#include <iterator>
#include <string>
#include <vector>

namespace server {

namespace {

bool isProcessed(Database& db, std::int64_t payrollId)
{
    auto st = db.query("SELECT 1 FROM payrolls WHERE id = ?1 AND state IN ('PROCESADO', 'VERIFICADO')");
    st.bind(1, payrollId);
    return st.step();
}

std::string monthDigits(const std::string& month)
{
    const auto n = monthNumber(month);
    return n ? std::to_string(*n) : month;
}

Reply listPayrolls(Service& service, const Request&)
{
    Database& db = service.db();
    JsonRows list;
    auto st = db.query("SELECT id, number, state, description, cash_start, cash_end, start_date, end_date, month "
                       "FROM payrolls ORDER BY id");
    static constexpr std::string_view names[] = {
        "idPlanilla",           "numeroPlanilla",     "estadoPlanilla",       "descripcionPlanilla",
        "fechaInicioPlanillaDeCaja", "fechaFinPlanillaDeCaja", "fechaInicialPlanilla", "fechaFinalPlanilla",
        "mes"};
    while (st.step())
        addTextRow(list, st, names);
    return rowsOrNegativo(list);
}

Reply registerPayroll(Service& service, const Request& request)
{
    const std::string* number = request.field("numeroPlanilla");
    const std::string* description = request.field("descripcionPlanilla");
    const std::string* start = request.field("fechaInicialPlanilla");
    const std::string* end = request.field("fechaFinalPlanilla");
    const std::string* cashStart = request.field("fechaInicioPlanillaDeCaja");
    const std::string* cashEnd = request.field("fechaFinPlanillaDeCaja");
    const std::string* month = request.field("mes");
    const auto userId = fieldId(request, "idUsuario");
    if (!number || !parseId(*number) || number->size() > 10 || !optionalText(description, 200) || !start || !end
        || !cashStart || !cashEnd || !month || !userId)
        return negativo();
    const auto a = parseDate(*start), b = parseDate(*end), c = parseDate(*cashStart), d = parseDate(*cashEnd);
    if (!a || !b || !c || !d || *b < *a || *d < *c || !monthNumber(*month))
        return negativo();

    Database& db = service.db();
    WriteTransaction tx(db);
    if (!userHoldsRole(db, *userId, kResponsableKem))
        return negativo();
    {
        // One live payroll per month: a second one would pay every holder twice.
        // The month is the year and month of the period's last day.
        auto st = db.query("SELECT 1 FROM payrolls WHERE state <> 'ANULADO' AND substr(end_date, 1, 7) = substr(?1, 1, 7)");
        st.bind(1, *end);
        if (st.step())
            return negativo();
    }
    db.query("INSERT INTO payrolls(number, description, state, cash_start, cash_end, start_date, end_date, month, "
             "created_by) VALUES (?1, ?2, 'REGISTRADO', ?3, ?4, ?5, ?6, ?7, ?8)")
        .bind(1, *number)
        .bind(2, *description)
        .bind(3, *cashStart)
        .bind(4, *cashEnd)
        .bind(5, *start)
        .bind(6, *end)
        .bind(7, *month)
        .bind(8, *userId)
        .run();
    tx.commit();
    return positivo();
}

Reply processPayrollCommand(Service& service, const Request& request)
{
    const auto payrollId = fieldId(request, "idPlanilla");
    if (!payrollId)
        return negativo();
    Database& db = service.db();
    WriteTransaction tx(db);
    if (!processPayroll(db, *payrollId))
        return negativo();
    tx.commit();
    return positivo();
}

// A manager moves a payroll to another state. `update` binds the payroll (?1)
// and the user (?2) and matches only the states the payroll may leave; `then`
// runs in the same transaction once the payroll has moved.
Reply managerPayrollChange(Service& service, const Request& request, const char* update,
                           void (*then)(Database&, std::int64_t payrollId) = nullptr)
{
    const auto payrollId = fieldId(request, "idPlanilla");
    const auto userId = fieldId(request, "idUsuario");
    if (!payrollId || !userId)
        return negativo();
    Database& db = service.db();
    WriteTransaction tx(db);
    if (!userHoldsRole(db, *userId, kResponsableKem))
        return negativo();
    db.query(update).bind(1, *payrollId).bind(2, *userId).run();
    if (db.changes() != 1)
        return negativo();
    if (then)
        then(db, *payrollId);
    tx.commit();
    return positivo();
}

Reply verifyPayroll(Service& service, const Request& request)
{
    return managerPayrollChange(
        service, request,
        "UPDATE payrolls SET state = 'VERIFICADO', verified_by = ?2 WHERE id = ?1 AND state = 'PROCESADO'");
}

Reply annulPayroll(Service& service, const Request& request)
{
    return managerPayrollChange(service, request,
                                "UPDATE payrolls SET state = 'ANULADO', annulled_by = ?2 WHERE id = ?1 "
                                "AND state IN ('REGISTRADO', 'PROCESADO')",
                                [](Database& db, std::int64_t payrollId) {
                                    // An annulled payroll is not paid at the cashier.
                                    db.query("DELETE FROM cashier_records WHERE payroll_id = ?1")
                                        .bind(1, payrollId)
                                        .run();
                                });
}

// The members of a payroll line, in the order of every payroll-lines answer; the statements
// that read lines select their columns in this order. The general report leaves out the
// amount and everything after "ci".
enum class Cell { Text, Integer, Month };
struct LineMember {
    std::string_view name;
    Cell cell;
    bool inGeneral;
};
constexpr LineMember kLineMembers[] = {
    {"kem", Cell::Text, true},          {"mes", Cell::Month, true},         {"dias", Cell::Integer, true},
    {"monto", Cell::Integer, false},    {"recibo", Cell::Text, true},       {"nombreCompleto", Cell::Text, true},
    {"ci", Cell::Text, true},           {"fechaFinal", Cell::Text, false},  {"facultad", Cell::Text, false},
    {"idPlanilla", Cell::Integer, false}, {"cuenta", Cell::Text, false},    {"numeroCheque", Cell::Text, false},
    {"numeroPlanilla", Cell::Text, false}};
constexpr int kLineColumns = static_cast<int>(std::size(kLineMembers));

// Writes the statement's current row as one payroll line (the whole line, or the general
// report's part of it).
void addPayrollLine(JsonRows& list, const Statement& st, bool general)
{
    list.beginRow();
    for (int column = 0; column < kLineColumns; ++column) {
        const LineMember& member = kLineMembers[column];
        if (general && !member.inGeneral)
            continue;
        switch (member.cell) {
        case Cell::Text:
            list.add(member.name, st.view(column));
            break;
        case Cell::Integer:
            list.add(member.name, st.integer(column));
            break;
        case Cell::Month:
            list.add(member.name, monthDigits(st.text(column)));
            break;
        }
    }
}

enum class Lines { All, Cheque, Bank, Tickets };

// The computed lines of a processed payroll, in the members the reports read.
Reply payrollLines(Service& service, const Request& request, Lines which, bool general = false)
{
    const auto payrollId = fieldId(request, "idPlanilla");
    if (!payrollId)
        return negativo();
    Database& db = service.db();
    if (!isProcessed(db, *payrollId))
        return negativo();
    // The line's columns, then the ticket's date and time (column kLineColumns).
    std::string sql = "SELECT h.kem, p.month, l.days, l.amount, l.receipt, h.surnames || ' ' || h.names, h.ci, "
                      "h.end_date, h.faculty, p.id, h.account, l.cheque_number, p.number, l.ticket_at "
                      "FROM payroll_lines l JOIN holders h ON h.id = l.holder_id "
                      "JOIN payrolls p ON p.id = l.payroll_id WHERE l.payroll_id = ?1 ";
    switch (which) {
    case Lines::All:
        sql += "ORDER BY h.faculty, h.surnames, h.names, l.id";
        break;
    case Lines::Cheque:
    case Lines::Bank:
        sql += "AND h.payment_form = ?2 ORDER BY h.faculty, h.surnames, h.names, l.id";
        break;
    case Lines::Tickets:
        sql += "AND l.ticket_at <> '' ORDER BY l.ticket_at, h.surnames, h.names, l.id";
        break;
    }
    auto st = db.query(sql);
    st.bind(1, *payrollId);
    if (which == Lines::Cheque)
        st.bind(2, "CHEQUE");
    else if (which == Lines::Bank)
        st.bind(2, "BANCO");
    JsonRows list;
    while (st.step()) {
        addPayrollLine(list, st, general);
        if (which == Lines::Tickets) {
            const std::string at = st.text(kLineColumns);
            list.add("fechaTicket", at);
            list.add("fecha", at.substr(0, 10));
        }
    }
    return rows(list);
}

// The month payment detail: the holders who paid their valorado at the cashier
// within the payroll's cashier period (both days included), one row per payment,
// in the members of the other payroll reports. "dias", "monto" and
// "numeroCheque" come from the holder's line in this payroll ("0", "0" and ""
// when the holder is not in it); "recibo" is the valorado receipt.
Reply monthPaymentDetail(Service& service, const Request& request)
{
    const auto payrollId = fieldId(request, "idPlanilla");
    if (!payrollId)
        return negativo();
    Database& db = service.db();
    if (!isProcessed(db, *payrollId))
        return negativo();
    auto st = db.query("SELECT h.kem, p.month, COALESCE(l.days, 0), COALESCE(l.amount, 0), v.receipt, "
                       "h.surnames || ' ' || h.names, h.ci, h.end_date, h.faculty, p.id, h.account, "
                       "COALESCE(l.cheque_number, ''), p.number FROM payrolls p "
                       "JOIN valorado_payments v ON v.paid_on BETWEEN p.cash_start AND p.cash_end "
                       "JOIN holders h ON h.id = v.holder_id "
                       "LEFT JOIN payroll_lines l ON l.payroll_id = p.id AND l.holder_id = h.id "
                       "WHERE p.id = ?1 ORDER BY h.faculty, h.surnames, h.names, v.paid_on, v.id");
    st.bind(1, *payrollId);
    JsonRows list;
    while (st.step())
        addPayrollLine(list, st, false);
    return rows(list);
}

Reply facultyDays(Service& service, const Request& request)
{
    const auto payrollId = fieldId(request, "idPlanilla");
    if (!payrollId)
        return negativo();
    Database& db = service.db();
    if (!isProcessed(db, *payrollId))
        return negativo();
    auto st = db.query("SELECT p.month, h.faculty, l.days, COUNT(*) FROM payroll_lines l "
                       "JOIN holders h ON h.id = l.holder_id JOIN payrolls p ON p.id = l.payroll_id "
                       "WHERE l.payroll_id = ?1 GROUP BY h.faculty, l.days ORDER BY h.faculty, l.days");
    st.bind(1, *payrollId);
    JsonRows list;
    while (st.step()) {
        list.beginRow();
        list.add("mes", monthDigits(st.text(0)));
        list.add("facultad", st.view(1));
        list.add("dias", st.integer(2));
        list.add("cantidad", st.integer(3));
    }
    return rows(list);
}

Reply searchHolders(Service& service, const Request& request)
{
    const std::string* faculty = request.field("facultad");
    const std::string* kind = request.field("tipo");
    const std::string* year = request.field("gestion");
    if (!faculty || !kind || !year)
        return negativo();
    Database& db = service.db();
    // One faculty is a range of the ordering index; "%" walks all of it. Every column comes
    // from that index as SQLite's own text (the id as its integer), and goes straight into
    // the answer: no copy of a row, no text joined in SQLite ("nombreCompleto" is written
    // from surnames and names).
    const std::string columns = "SELECT id, faculty, application_state, kem, surnames, names, ci, mobile, phone, "
                                "modality, kind, account, payment_form, operation, start_date, end_date, career, "
                                "year, remark FROM holders WHERE ";
    const std::string rest = " AND (?2 = '%' OR kind = ?2) AND (?3 = '%' OR year = ?3) "
                             "ORDER BY faculty, surnames, names, id";
    auto st = db.query(columns + (*faculty == "%" ? "?1 = '%'" : "faculty = ?1") + rest);
    st.bind(1, *faculty).bind(2, *kind).bind(3, *year);
    JsonRows list;
    // This thread's last answer is the best guess of the next one's size: a search of every
    // faculty is tens of megabytes, which would otherwise be copied at each doubling.
    thread_local std::size_t lastAnswer = 0;
    list.reserve(lastAnswer + lastAnswer / 8);
    // The members in answer order; after "nombreCompleto" (columns 4 and 5) member i is
    // column i + 1.
    static const std::vector<JsonMember> members = [] {
        std::vector<JsonMember> all;
        for (std::string_view name :
             {"id", "facultad", "estadoPostulacion", "kem", "nombreCompleto", "ci", "celular", "telefono",
              "modalidad", "renovante", "cuenta", "forma", "operacion", "fechaInicial", "fechaFinal", "carrera",
              "gestion", "glosa"})
            all.emplace_back(name);
        return all;
    }();
    while (st.step()) {
        list.beginRow();
        list.add(members[0], st.integer(0));
        for (int column = 1; column < 4; ++column)
            list.add(members[static_cast<std::size_t>(column)], st.view(column));
        list.add(members[4], st.view(4), st.view(5));
        for (std::size_t member = 5; member < members.size(); ++member)
            list.add(members[member], st.view(static_cast<int>(member) + 1));
    }
    Reply reply = rowsOrNegativo(list);
    lastAnswer = reply.body.size();
    return reply;
}

Reply updateHolder(Service& service, const Request& request)
{
    const auto holderId = fieldId(request, "id");
    const std::string* ci = request.field("ci");
    const std::string* account = request.field("cuenta");
    if (!holderId || !requiredText(ci, 20) || !optionalText(account, 100))
        return negativo();
    // Both reach the cashier's pipe-separated payment file, one line per holder.
    if (!isPlainFieldText(*ci) || !isPlainFieldText(*account))
        return negativo();
    Database& db = service.db();
    WriteTransaction tx(db);
    db.query("UPDATE holders SET ci = ?2, account = ?3 WHERE id = ?1").bind(1, *holderId).bind(2, *ci).bind(3, *account).run();
    if (db.changes() != 1)
        return negativo();
    tx.commit();
    return positivo();
}

Reply holderFaculties(Service& service, const Request&)
{
    JsonRows list;
    auto st = service.db().query("SELECT DISTINCT faculty FROM holders ORDER BY faculty");
    while (st.step()) {
        list.beginRow();
        list.add("facultad", st.view(0));
    }
    return rows(list); // an empty list keeps the search window's faculties
}

Reply listHolidays(Service& service, const Request&)
{
    JsonRows list;
    auto st = service.db().query("SELECT id, date, description, state FROM holidays ORDER BY date, id");
    static constexpr std::string_view names[] = {"idFeriado", "fechaFeriado", "descripcionFeriado", "estadoFeriado"};
    while (st.step())
        addTextRow(list, st, names);
    return rowsOrNegativo(list);
}

Reply annulHoliday(Service& service, const Request& request)
{
    const auto holidayId = fieldId(request, "idDiasFeriados");
    const auto userId = fieldId(request, "idUsuario");
    if (!holidayId || !userId)
        return negativo();
    Database& db = service.db();
    WriteTransaction tx(db);
    if (!userHoldsRole(db, *userId, kResponsableKem))
        return negativo();
    db.query("UPDATE holidays SET state = 'ANULADO' WHERE id = ?1 AND state = 'REGISTRADO'").bind(1, *holidayId).run();
    if (db.changes() != 1)
        return negativo();
    tx.commit();
    return positivo();
}

Reply registerHoliday(Service& service, const Request& request)
{
    const std::string* date = request.field("fechaFeriado");
    const std::string* description = request.field("descripcionFeriado");
    const auto userId = fieldId(request, "idUsuario");
    if (!date || !parseDate(*date) || !optionalText(description, 200) || !userId)
        return negativo();
    Database& db = service.db();
    WriteTransaction tx(db);
    if (!userHoldsRole(db, *userId, kResponsableKem))
        return negativo();
    {
        auto st = db.query("SELECT 1 FROM holidays WHERE date = ?1 AND state <> 'ANULADO'");
        st.bind(1, *date);
        if (st.step())
            return negativo(); // that day is already a holiday
    }
    db.query("INSERT INTO holidays(date, description, state, user_id) VALUES (?1, ?2, 'REGISTRADO', ?3)")
        .bind(1, *date)
        .bind(2, *description)
        .bind(3, *userId)
        .run();
    tx.commit();
    return positivo();
}

Reply cashierList(Service& service, const Request& request)
{
    const std::string* month = request.field("mes");
    const std::string* year = request.field("gestion");
    if (!month || !year || month->size() != 2 || !parseId(*month) || !parseId(*year))
        return negativo();
    auto st = service.db().query("SELECT ci, full_name, amount_cents, month, cheque_number FROM cashier_records "
                                 "WHERE year = ?1 AND month = ?2 ORDER BY id");
    st.bind(1, *year).bind(2, *month);
    JsonRows list;
    static constexpr std::string_view names[] = {"ci", "nombreCompleto", "monto", "mes", "numeroCheque"};
    while (st.step())
        addTextRow(list, st, names);
    return rowsOrNegativo(list);
}

} // namespace

void addPayrollEndpoints(Router& router)
{
    router.add("/cargarPlanilla.php", listPayrolls);
    router.add("/grabarPlanilla.php", registerPayroll);
    router.add("/cargarDatosDeCaja.php", processPayrollCommand);
    router.add("/verificarPlanilla.php", verifyPayroll);
    router.add("/anularPlanilla.php", annulPayroll);

    router.add("/verPlanilla.php", [](Service& s, const Request& r) { return payrollLines(s, r, Lines::Cheque); });
    router.add("/verPlanillaBanco.php", [](Service& s, const Request& r) { return payrollLines(s, r, Lines::Bank); });
    router.add("/reporteGeneral.php", [](Service& s, const Request& r) { return payrollLines(s, r, Lines::All, true); });
    router.add("/imprimirDetalleMes.php", monthPaymentDetail);
    router.add("/imprimirCheque.php", [](Service& s, const Request& r) { return payrollLines(s, r, Lines::Cheque); });
    router.add("/imprimirDetalleComedor.php",
               [](Service& s, const Request& r) { return payrollLines(s, r, Lines::All); });
    router.add("/imprimirTicket.php", [](Service& s, const Request& r) { return payrollLines(s, r, Lines::Tickets); });
    router.add("/estadisticaFacultadDias.php", facultyDays);

    router.add("/gestionadorBuscarFacultadTipoGestion.php", searchHolders);
    router.add("/modificarBecario.php", updateHolder);
    router.add("/obtenerFacultadGestor.php", holderFaculties);

    router.add("/cargarDiasFeriados.php", listHolidays);
    router.add("/anularDiasFeriados.php", annulHoliday);
    router.add("/grabarRegistroFeriado.php", registerHoliday);

    router.add("/cargarPlanillaParaCaja.php", cashierList);
}

} // namespace server
