// The service's state machines end to end: payrolls, folder documents, ticket
// windows, holidays, users and role assignments (password recovery: RecoveryTest.cpp).
#include "JsonAnswer.h"
#include "HttpClient.h"
#include "SeededSessions.h"
#include "ServerFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <tuple>

using namespace servertest;

namespace {

// Each test gets its own States object, so it starts with a new ServerFixture and a SeededSessions
// with no cached logins. No test here sends a cookie itself.
class States : public ::testing::Test {
protected:
    // The request in the session the client would send it in (SeededSessions::forRequest).
    Response call(const std::string& path, const Fields& fields = {})
    {
        // The session comes from the path and the "idUsuario" field. Changing "idUsuario" in a
        // test therefore also changes whose session the request runs in, as in the checks with
        // users 4 and 7 below.
        return sessions_.post(path, fields);
    }
    // The state of the payroll whose member `member` is `value`.
    std::string payrollState(const std::string& value, const std::string& member = "idPlanilla")
    {
        // Loads the whole payroll list and looks for the row whose `member` equals `value`. When
        // no row matches, the answer is the text "(missing)", so a test can check that a refused
        // registration left nothing behind by comparing strings.
        return memberOf(call("/cargarPlanilla.php").body, member, value, "estadoPlanilla").value_or("(missing)");
    }
    // server_ must stay declared above sessions_. Members are initialised in declaration order,
    // and sessions_ reads the fixture's base URL and password while it is constructed.
    ServerFixture server_;
    // Takes copies of the URL and password strings. The sessions it caches belong to this
    // fixture's service only.
    SeededSessions sessions_{server_.baseUrl(), server_.password()};
};

// A PDF of the given number of pages.
std::string pdf(int pages)
{
    // Builds an uncompressed PDF with a cross-reference table. Object 1 is the catalog, object 2
    // the page tree, and objects 3 to pages+2 the pages.
    std::string out = "%PDF-1.4\n";
    // Byte offset of each object's "N 0 obj" line, in object order. The xref table below lists
    // them in that order.
    std::vector<std::size_t> offsets;
    auto object = [&](const std::string& body) {
        // The offset is taken before appending, and the object number is the count after the push,
        // so numbering starts at 1. The catalog and page tree must be written first to get the
        // numbers 1 and 2 that "/Pages 2 0 R", "/Parent 2 0 R" and "/Root 1 0 R" refer to.
        offsets.push_back(out.size());
        out += std::to_string(offsets.size()) + " 0 obj\n" + body + "\nendobj\n";
    };
    std::string kids;
    for (int i = 0; i < pages; ++i)
        kids += std::to_string(3 + i) + " 0 R ";
    object("<< /Type /Catalog /Pages 2 0 R >>");
    object("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>");
    for (int i = 0; i < pages; ++i)
        object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>");
    // startxref must point at the "xref" keyword, so its offset is taken before that keyword is
    // written.
    const std::size_t xref = out.size();
    // The extra entry is the free object 0. For pdf(2) the header is "0 5", covering objects 0 to
    // 4.
    out += "xref\n0 " + std::to_string(offsets.size() + 1) + "\n0000000000 65535 f \n";
    for (auto offset : offsets) {
        char line[32];
        // Each entry is exactly 20 bytes: a ten-digit offset, a blank, "00000", a blank, "n", a
        // blank and a newline. The 32-byte buffer holds that and the terminating NUL.
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        out += line;
    }
    // /Size repeats the entry count of the xref table, object 0 included.
    out += "trailer\n<< /Size " + std::to_string(offsets.size() + 1) + " /Root 1 0 R >>\nstartxref\n"
        + std::to_string(xref) + "\n%%EOF\n";
    return out;
}

// Page objects of an uncompressed PDF (qpdf writes only the reachable ones).
int pageCount(const std::string& bytes)
{
    // "[^s]" keeps "/Type /Pages" of the page tree out of the count. It also means a "/Type /Page"
    // that ends the buffer would not be counted. The regex is built once and reused.
    static const std::regex page(R"(/Type\s*/Page[^s])");
    // Counts non-overlapping matches. For pdf(2) that is 2: each page object has "/Page " followed
    // by a blank.
    return static_cast<int>(std::distance(std::sregex_iterator(bytes.begin(), bytes.end(), page), std::sregex_iterator()));
}

// Takes payroll 5 from registration through processing to verification. Each refused command is
// followed by a state check to show it changed nothing.
TEST_F(States, PayrollLifecycle)
{
    const Fields registration = {{"numeroPlanilla", "5"},           {"descripcionPlanilla", "PLANILLA JUNIO"},
                                 {"fechaInicialPlanilla", "2024-06-01"}, {"fechaFinalPlanilla", "2024-06-30"},
                                 {"fechaInicioPlanillaDeCaja", "2024-05-15"}, {"fechaFinPlanillaDeCaja", "2024-05-31"},
                                 {"idUsuario", "3"},              {"mes", "JUNIO"}};
    // ASSERT rather than EXPECT, because every later step needs payroll 5 to exist.
    ASSERT_EQ(call("/grabarPlanilla.php", registration).body, "positivo");
    EXPECT_EQ(payrollState("5"), "REGISTRADO");

    // Refused commands change nothing.
    EXPECT_EQ(call("/verificarPlanilla.php", {{"idPlanilla", "5"}, {"idUsuario", "3"}}).body, "negativo");
    EXPECT_EQ(payrollState("5"), "REGISTRADO");
    // Cheques are refused while the payroll is only REGISTRADO.
    EXPECT_EQ(call("/imprimirCheque.php", {{"idPlanilla", "5"}}).body, "negativo");

    const Fields process = {{"fechaInicialPlanilla", "2024-06-01"}, {"fechaFinalPlanilla", "2024-06-30"},
                            {"fechaInicioPlanillaDeCaja", "2024-05-15"}, {"fechaFinPlanillaDeCaja", "2024-05-31"},
                            {"idPlanilla", "5"}, {"numeroPlanilla", "5"}, {"mes", "JUNIO"}};
    // The same fields are sent twice. The second answer is refused only because the state is now
    // PROCESADO.
    EXPECT_EQ(call("/cargarDatosDeCaja.php", process).body, "positivo");
    EXPECT_EQ(payrollState("5"), "PROCESADO");
    EXPECT_EQ(call("/cargarDatosDeCaja.php", process).body, "negativo") << "processed only once";
    EXPECT_EQ(call("/imprimirDetalleMes.php", {{"idPlanilla", "5"}}).body, "[]") << "nobody paid a valorado in May";
    // June 2024: 20 working days at 12 Bs, paid to the five active cheque holders.
    const auto cash = call("/cargarPlanillaParaCaja.php", {{"mes", "06"}, {"gestion", "2024"}}).body;
    // Row lookup on the cashier listing of June 2024; the row must have this exact amount for
    // month "06".
    EXPECT_TRUE(hasRowWith(cash, {{"monto", "24000"}, {"mes", "06"}})) << cash;

    // Verification needs a manager; the one who asks is checked.
    EXPECT_EQ(call("/verificarPlanilla.php", {{"idPlanilla", "5"}, {"idUsuario", "4"}}).body, "negativo");
    EXPECT_EQ(payrollState("5"), "PROCESADO");
    EXPECT_EQ(call("/verificarPlanilla.php", {{"idPlanilla", "5"}, {"idUsuario", "7"}}).body, "positivo");
    EXPECT_EQ(payrollState("5"), "VERIFICADO");
    // A VERIFICADO payroll can no longer be annulled.
    EXPECT_EQ(call("/anularPlanilla.php", {{"idPlanilla", "5"}, {"idUsuario", "3"}}).body, "negativo");
    EXPECT_EQ(payrollState("5"), "VERIFICADO");

    // Annulling a processed payroll removes its cashier records.
    EXPECT_EQ(call("/anularPlanilla.php", {{"idPlanilla", "2"}, {"idUsuario", "3"}}).body, "positivo");
    EXPECT_EQ(payrollState("2"), "ANULADO");
    EXPECT_EQ(call("/cargarPlanillaParaCaja.php", {{"mes", "04"}, {"gestion", "2024"}}).body, "negativo");
    // Payroll 3 is the seeded REGISTRADO one for May. Once annulled, it cannot be processed.
    EXPECT_EQ(call("/anularPlanilla.php", {{"idPlanilla", "3"}, {"idUsuario", "3"}}).body, "positivo");
    EXPECT_EQ(call("/cargarDatosDeCaja.php", {{"idPlanilla", "3"}}).body, "negativo");
}

// Each entry in the list below changes exactly one field of a copy of `good`. A refusal can
// therefore be traced to that one field.
TEST_F(States, PayrollRegistrationRefusesBadValues)
{
    const Fields good = {{"numeroPlanilla", "9"},           {"descripcionPlanilla", "X"},
                         {"fechaInicialPlanilla", "2024-07-01"}, {"fechaFinalPlanilla", "2024-07-31"},
                         {"fechaInicioPlanillaDeCaja", "2024-06-15"}, {"fechaFinPlanillaDeCaja", "2024-06-30"},
                         {"idUsuario", "3"},              {"mes", "JULIO"}};
    // A final date before the first date, a date that does not exist (February 30), a date in
    // another format, a month name outside the accepted set, and two acting users.
    const std::vector<std::pair<std::string, std::string>> changes = {
        {"numeroPlanilla", ""},         {"numeroPlanilla", "9; DROP TABLE payrolls"},
        {"fechaFinalPlanilla", "2024-06-30"}, {"fechaInicialPlanilla", "2024-02-30"},
        {"fechaFinPlanillaDeCaja", "30/06/2024"}, {"mes", "JULY"},
        {"idUsuario", "4"},             {"idUsuario", "8"},
    };
    for (const auto& [name, value] : changes) {
        Fields fields = good;
        // Fields is a list of name/value pairs. Every pair with the given name gets the new value.
        for (auto& f : fields)
            if (f.first == name)
                f.second = value;
        EXPECT_EQ(call("/grabarPlanilla.php", fields).body, "negativo") << name << "=" << value;
    }
    // None of the refused requests created payroll 9.
    EXPECT_EQ(payrollState("9"), "(missing)");
    // The unchanged values are accepted. This shows the refusals came from the changed field, not
    // from the number 9 or the dates.
    EXPECT_EQ(call("/grabarPlanilla.php", good).body, "positivo");
}

// At most one payroll that is not ANULADO may exist for each month, and that month is the month of
// the payroll's last day.
TEST_F(States, OneLivePayrollPerMonthOfItsLastDay)
{
    // Only the number and the two payroll dates vary. The cashier dates and "MARZO" stay fixed for
    // every case.
    auto registration = [](const std::string& number, const std::string& start, const std::string& end) {
        return Fields{{"numeroPlanilla", number},       {"descripcionPlanilla", "PLANILLA " + number},
                      {"fechaInicialPlanilla", start},  {"fechaFinalPlanilla", end},
                      {"fechaInicioPlanillaDeCaja", "2024-01-02"}, {"fechaFinPlanillaDeCaja", "2024-01-20"},
                      {"idUsuario", "3"},               {"mes", "MARZO"}};
    };
    // Seeded: March VERIFICADO, April PROCESADO, May REGISTRADO, February only ANULADO.
    const std::vector<std::tuple<std::string, std::string, std::string, std::string>> cases = {
        {"10", "2024-03-01", "2024-03-31", "negativo"},
        {"11", "2024-04-10", "2024-04-20", "negativo"},
        {"12", "2024-05-31", "2024-05-31", "negativo"},
        {"13", "2024-02-01", "2024-02-29", "positivo"}, // the annulled one does not count
        {"14", "2024-02-05", "2024-02-10", "negativo"}, // ...but the one just registered does
        {"15", "2025-03-01", "2025-03-31", "positivo"}, // same month, another year
        {"16", "2024-05-20", "2024-06-10", "positivo"}, // the last day's month decides: June
        {"17", "2024-06-01", "2024-06-30", "negativo"},
    };
    // The cases run in order, and later ones depend on earlier ones. Case 14 is refused because
    // case 13 registered February, and case 17 is refused because case 16 took June.
    for (const auto& [number, start, end, expected] : cases)
        EXPECT_EQ(call("/grabarPlanilla.php", registration(number, start, end)).body, expected) << start << ".." << end;
    // Refused registrations must have left no payroll with that number; accepted ones are
    // REGISTRADO.
    for (const auto& [number, start, end, expected] : cases)
        EXPECT_EQ(payrollState(number, "numeroPlanilla"), expected == "positivo" ? "REGISTRADO" : "(missing)")
            << number;

    // Once May's payroll is annulled, May may be registered again.
    EXPECT_EQ(call("/anularPlanilla.php", {{"idPlanilla", "3"}, {"idUsuario", "3"}}).body, "positivo");
    // Both May 1 and May 31 fall in May, the month whose only live payroll was just annulled.
    EXPECT_EQ(call("/grabarPlanilla.php", registration("18", "2024-05-01", "2024-05-31")).body, "positivo");
}

// An upload named "f<code><year>_<suffix>.pdf" waits until it is recorded. After that it is served
// as "f<code><year>.pdf", here f2024000042024.pdf for folder 202400004 and year 2024.
TEST_F(States, FolderDocumentLifecycle)
{
    const std::string base = server_.baseUrl();
    // Folder 202400004 has no document yet.
    EXPECT_EQ(sessions_.upload("/uploadLazarus.php", "f2024000042024_1717000000.pdf", pdf(2)).body, "positivo");
    // An accepted upload alone is not published.
    EXPECT_EQ(sessions_.get("/folders/f2024000042024.pdf").status, 404) << "not served before it is recorded";
    const Fields record = {{"codigoKem", "202400004"}, {"gestion", "2024"}, {"idUsuario", "registrador"},
                           {"documento", "f2024000042024.pdf"}};
    // "idUsuario" here is a user name. The session and the stored user come from that name.
    EXPECT_EQ(call("/actualizarCampoDocumento.php", record).body, "positivo");
    EXPECT_EQ(pageCount(sessions_.get("/folders/f2024000042024.pdf").body), 2);
    auto found = call("/buscarCodigoKem.php", {{"codigoKem", "202400004"}}).body;
    EXPECT_TRUE(hasRowWith(found, {{"documento", "f2024000042024.pdf"}, {"estado", "REGISTRADO"}, {"idUsuario", "registrador"}}))
        << found;

    // Another registrar cannot take over the registered document.
    EXPECT_EQ(sessions_.upload("/uploadLazarus.php", "f2024000042024_1717000001.pdf", pdf(1)).body, "positivo");
    Fields other = record;
    // Index 2 is "idUsuario" in `record`, so reordering `record` would change which field this
    // line replaces.
    other[2].second = "registrador2";
    EXPECT_EQ(call("/actualizarCampoDocumento.php", other).body, "negativo");
    // The refused record leaves the stored two-page document as it was.
    EXPECT_EQ(pageCount(sessions_.get("/folders/f2024000042024.pdf").body), 2) << "the stored document is untouched";

    // Pages are appended to the stored document.
    EXPECT_EQ(sessions_.upload("/uploadLazarusInsert.php", "f2024000042024_1717000002.pdf", pdf(3)).body, "positivo");
    EXPECT_EQ(pageCount(sessions_.get("/folders/f2024000042024.pdf").body), 5);
    EXPECT_EQ(call("/bitacoraInsertar.php", {{"idUsuario", "registrador"}, {"documentoAfectado", "f2024000042024.pdf"}})
                  .body,
              "positivo");

    const Fields key = {{"codigoKem", "202400004"}, {"gestion", "2024"}};
    // Verification succeeds once only.
    EXPECT_EQ(call("/verificarDocumento.php", key).body, "positivo");
    EXPECT_EQ(call("/verificarDocumento.php", key).body, "negativo");
    EXPECT_EQ(sessions_.upload("/uploadLazarus.php", "f2024000042024_1717000003.pdf", pdf(1)).body, "negativo")
        << "a verified document is never replaced";
    // Annulling also succeeds once only. Afterwards the folder row shows an empty document, state
    // and user.
    EXPECT_EQ(call("/anularDocumento.php", key).body, "positivo");
    EXPECT_EQ(call("/anularDocumento.php", key).body, "negativo");
    found = call("/buscarCodigoKem.php", {{"codigoKem", "202400004"}}).body;
    EXPECT_TRUE(hasRowWith(found, {{"documento", ""}, {"estado", ""}, {"idUsuario", ""}})) << found;
    // After annulment there is no stored document for the insert endpoint to extend.
    EXPECT_EQ(sessions_.upload("/uploadLazarusInsert.php", "f2024000042024_1717000004.pdf", pdf(1)).body, "negativo")
        << "nothing to append to";
}

// Recording needs an accepted upload for that folder that no earlier record has used.
TEST_F(States, RecordingTakesOnlyTheUploadJustMade)
{
    const std::string base = server_.baseUrl();
    auto record = [&](const std::string& kem, const std::string& user) {
        return call("/actualizarCampoDocumento.php",
                    {{"codigoKem", kem}, {"gestion", "2024"}, {"idUsuario", user}, {"documento", "f" + kem + "2024.pdf"}})
            .body;
    };
    auto folder = [&](const std::string& kem) { return call("/buscarCodigoKem.php", {{"codigoKem", kem}}).body; };

    // An annulled document whose replacement was refused is not recorded again.
    ASSERT_EQ(call("/anularDocumento.php", {{"codigoKem", "202400001"}, {"gestion", "2024"}}).body, "positivo");
    // The annulled folder's non-PDF replacement is refused, so there is nothing to record.
    EXPECT_EQ(sessions_.upload("/uploadLazarus.php", "f2024000012024_1717000000.pdf", "not a pdf").body, "negativo");
    EXPECT_EQ(record("202400001", "registrador"), "negativo");
    EXPECT_TRUE(hasRowWith(folder("202400001"), {{"documento", ""}, {"estado", ""}, {"idUsuario", ""}}))
        << folder("202400001");

    // A registered document is not recorded again without an upload.
    const std::string before = folder("202400003");
    // Folder 202400003 already has a registered document. With no new upload, the record is
    // refused and the folder row stays byte for byte the same.
    EXPECT_EQ(record("202400003", "multi"), "negativo");
    EXPECT_EQ(folder("202400003"), before);

    // An upload left waiting by a refused record is withdrawn by a later refused upload.
    ASSERT_EQ(sessions_.upload("/uploadLazarus.php", "f2024000052024_1717000000.pdf", pdf(2)).body, "positivo");
    // The refused record by "cajero" leaves the accepted two-page upload waiting.
    EXPECT_EQ(record("202400005", "cajero"), "negativo");
    // A refused upload for the same folder withdraws the waiting one. That is why the registrar's
    // record right after it is refused.
    EXPECT_EQ(sessions_.upload("/uploadLazarus.php", "f2024000052024_1717000001.pdf", "%PDF-broken").body, "negativo");
    EXPECT_EQ(record("202400005", "registrador"), "negativo");

    // The ordinary way still works: upload, then record.
    ASSERT_EQ(sessions_.upload("/uploadLazarus.php", "f2024000052024_1717000002.pdf", pdf(1)).body, "positivo");
    EXPECT_EQ(record("202400005", "registrador"), "positivo");
    // One upload allows one record.
    EXPECT_EQ(record("202400005", "registrador"), "negativo") << "the upload was used up";
    EXPECT_TRUE(hasRowWith(folder("202400005"), {{"documento", "f2024000052024.pdf"}, {"estado", "REGISTRADO"}, {"idUsuario", "registrador"}}))
        << folder("202400005");
    // One page, so the stored document is the upload with suffix 1717000002, not the two-page one
    // withdrawn earlier.
    EXPECT_EQ(pageCount(sessions_.get("/folders/f2024000052024.pdf").body), 1);
}

TEST_F(States, UploadsThatAreRefused)
{
    const std::string base = server_.baseUrl();
    // Rejected cases: contents that are not a PDF, an unknown folder, a verified folder, a name
    // with a path part, and a name without the "_<suffix>" part.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"f2024000042024_1.pdf", "not a pdf at all"},
        {"f9999999992024_1.pdf", pdf(1)},       // no such folder
        {"f2024000022024_1.pdf", pdf(1)},       // verified
        {"../f2024000042024_1.pdf", pdf(1)},
        {"f2024000042024.pdf", pdf(1)},         // not an upload name
    };
    for (const auto& [name, bytes] : cases)
        EXPECT_EQ(sessions_.upload("/uploadLazarus.php", name, bytes).body, "negativo") << name;
    // Every upload above was refused, so folder 202400005 has nothing waiting to record.
    EXPECT_EQ(call("/actualizarCampoDocumento.php", {{"codigoKem", "202400005"}, {"gestion", "2024"},
                                                     {"idUsuario", "registrador"}, {"documento", "f2024000052024.pdf"}})
                  .body,
              "negativo")
        << "nothing was uploaded for it";
}

TEST_F(States, AnnouncementDocument)
{
    // The announcement is created by user 6. The document uploaded next is listed with that user.
    EXPECT_EQ(call("/insertarComunicado.php", {{"tituloComunicado", "NUEVO AVISO"}, {"detalleComunicado", "DETALLE"},
                                               {"idUsuario", "6"}})
                  .body,
              "positivo");
    // The number before "#" chooses the announcement. The stored name is "comunicado4_" followed
    // by the rest of the name, with the blank turned into "_".
    EXPECT_EQ(sessions_.upload("/uploadDocumentoComunicado.php", "4#informe final.pdf", pdf(1)).body,
              "positivo");
    const auto list = call("/cargarDetalleComunicado.php").body;
    EXPECT_TRUE(hasRowWith(list, {{"documentoComunicado", "comunicado4_informe_final.pdf"}, {"idUsuario", "6"}}))
        << list;
    EXPECT_EQ(sessions_.get("/folders/comunicado4_informe_final.pdf").status, 200);
    EXPECT_EQ(sessions_.upload("/uploadDocumentoComunicado.php", "3#x.pdf", pdf(1)).body, "negativo")
        << "announcement 3 is withdrawn";
    // A name without "#" names no announcement and is refused.
    EXPECT_EQ(sessions_.upload("/uploadDocumentoComunicado.php", "x.pdf", pdf(1)).body, "negativo");
}

// Windows belong to a payroll. Opening a window answers "procesado", and processing the window
// creates the pickup times that imprimirTicket lists.
TEST_F(States, TicketWindows)
{
    const Fields window = {{"idPlanilla", "1"},
                           {"fechaInicioTalonario", "2024-03-06 08:00:00.000"},
                           {"fechaFinTalonario", "2024-03-06 10:00:00.000"},
                           {"cantidad", "2"},
                           {"descripcionTalonario", "TALONARIO C"},
                           {"idUsuario", "3"}};
    // Payroll 1 is the seeded VERIFICADO one.
    EXPECT_EQ(call("/grabarFechaHora.php", window).body, "procesado");
    Fields processed = window;
    // Index 0 is "idPlanilla". Windows are refused for a payroll that is only PROCESADO.
    processed[0].second = "2"; // a payroll that is only processed
    EXPECT_EQ(call("/grabarFechaHora.php", processed).body, "negativo");
    Fields backwards = window;
    // Index 2 is "fechaFinTalonario". An end at 07:00 before the 08:00 start is refused.
    backwards[2].second = "2024-03-06 07:00:00.000";
    EXPECT_EQ(call("/grabarFechaHora.php", backwards).body, "negativo");

    const auto list = call("/cargarDetalleFechaHoraTalonario.php", {{"idPlanilla", "1"}}).body;
    // The new window has id 3, and the list shows its start without milliseconds.
    EXPECT_TRUE(hasRowWith(list, {{"idFechaHoraTalonario", "3"}, {"fechaInicioTalonario", "2024-03-06 08:00:00"}}))
        << list;

    EXPECT_EQ(call("/procesarFechaHoraTalonario.php", {{"idPlanilla", "1"}, {"idFechaHoraTalonario", "3"}}).body,
              "positivo");
    // A window is processed once only.
    EXPECT_EQ(call("/procesarFechaHoraTalonario.php", {{"idPlanilla", "1"}, {"idFechaHoraTalonario", "3"}}).body,
              "negativo");
    // With cantidad 2 in the 08:00–10:00 window, the pickup times checked are 08:00 and 09:00.
    auto tickets = call("/imprimirTicket.php", {{"idPlanilla", "1"}}).body;
    EXPECT_TRUE(hasRowWith(tickets, {{"fechaTicket", "2024-03-06 08:00:00"}, {"fecha", "2024-03-06"}}))
        << tickets;
    EXPECT_TRUE(hasRowWith(tickets, {{"fechaTicket", "2024-03-06 09:00:00"}, {"fecha", "2024-03-06"}}))
        << tickets;

    // Annulling the window withdraws its pickup times.
    EXPECT_EQ(call("/anularFechaHoraTalonario.php", {{"idFechaHoraTalonario", "3"}, {"idUsuario", "3"}}).body,
              "positivo");
    tickets = call("/imprimirTicket.php", {{"idPlanilla", "1"}}).body;
    // No value in the ticket listing still holds the window's date once the window is annulled.
    EXPECT_FALSE(anyValueContains(tickets, "2024-03-06")) << tickets;
    EXPECT_EQ(call("/anularFechaHoraTalonario.php", {{"idFechaHoraTalonario", "3"}, {"idUsuario", "3"}}).body,
              "negativo");
}

TEST_F(States, Holidays)
{
    EXPECT_EQ(call("/grabarRegistroFeriado.php",
                   {{"fechaFeriado", "2024-06-21"}, {"descripcionFeriado", "AÑO NUEVO ANDINO"}, {"idUsuario", "3"}})
                  .body,
              "positivo");
    // The date is already taken, so a second holiday on it is refused even with another
    // description.
    EXPECT_EQ(call("/grabarRegistroFeriado.php",
                   {{"fechaFeriado", "2024-06-21"}, {"descripcionFeriado", "OTRA VEZ"}, {"idUsuario", "3"}})
                  .body,
              "negativo");
    EXPECT_EQ(call("/anularDiasFeriados.php", {{"idDiasFeriados", "1"}, {"idUsuario", "3"}}).body, "negativo")
        << "a holiday already used by a payroll stays";
    // Id 4 is the holiday just registered: the list then shows 2024-06-21 as ANULADO.
    EXPECT_EQ(call("/anularDiasFeriados.php", {{"idDiasFeriados", "4"}, {"idUsuario", "3"}}).body, "positivo");
    const auto list = call("/cargarDiasFeriados.php").body;
    EXPECT_TRUE(hasRowWith(list, {{"fechaFeriado", "2024-06-21"}, {"descripcionFeriado", "AÑO NUEVO ANDINO"}, {"estadoFeriado", "ANULADO"}}))
        << list;

    // A holiday in force shortens the next payroll: 2024-05-01 is a Wednesday.
    EXPECT_EQ(call("/cargarDatosDeCaja.php", {{"idPlanilla", "3"}}).body, "positivo");
    const auto may = call("/imprimirCheque.php", {{"idPlanilla", "3"}}).body;
    EXPECT_TRUE(hasRowWith(may, {{"kem", "202400001"}, {"mes", "5"}, {"dias", "22"}, {"monto", "264"}})) << may;
}

TEST_F(States, UsersAndRoles)
{
    const Fields user = {{"nombreCompletoUsuario", "NUEVA PERSONA"}, {"ciUsuario", "123"},
                         {"celularUsuario", "7654321"},         {"correoElectronicoUsuario", "nueva@velunda.test"},
                         {"nombreUsuario", "nueva"},           {"contrasenaUsuario", "clave-nueva"}};
    // A second insert with the same "nombreUsuario" is refused.
    EXPECT_EQ(call("/insertarUsuario.php", user).body, "positivo");
    EXPECT_EQ(call("/insertarUsuario.php", user).body, "negativo") << "user names are unique";
    const Fields login = {{"usuario", "nueva"}, {"contrasena", "clave-nueva"}};
    // logout.php is the endpoint that takes "usuario" and "contrasena" here. A user with no active
    // role gets "[]", not "Acceso Denegado".
    EXPECT_EQ(call("/logout.php", login).body, "[]");

    // The new user is id 11, as the login answer below shows.
    EXPECT_EQ(call("/insertarRolParaUsuario.php", {{"idUsuario", "11"}, {"idRol", "3"}}).body, "positivo");
    EXPECT_EQ(call("/insertarRolParaUsuario.php", {{"idUsuario", "11"}, {"idRol", "3"}}).body, "negativo");
    EXPECT_EQ(call("/logout.php", login).body, R"([{"perfil":"CAJA","idUsuario":"11"}])");
    // Assignment 15 is the one just made. Annulling it answers "eliminado" once, and the login
    // goes back to "[]".
    EXPECT_EQ(call("/anularAsignacionRol.php", {{"idUsuarioRol", "15"}}).body, "eliminado");
    EXPECT_EQ(call("/anularAsignacionRol.php", {{"idUsuarioRol", "15"}}).body, "negativo");
    EXPECT_EQ(call("/logout.php", login).body, "[]");
    EXPECT_EQ(call("/reactivarAsignacionRol.php", {{"idUsuarioRol", "15"}}).body, "positivo");
    EXPECT_EQ(call("/detalleRolUsuario.php", {{"idUsuario", "11"}}).body,
              R"([{"idUsuarioRol":"15","rol":"CAJA","estado":"ACTIVO"}])");

    // Role names are unique, so the second AUDITOR is refused.
    EXPECT_EQ(call("/grabarRolNuevo.php", {{"descripcionRol", "AUDITOR"}}).body, "positivo");
    EXPECT_EQ(call("/grabarRolNuevo.php", {{"descripcionRol", "AUDITOR"}}).body, "negativo");

    EXPECT_EQ(call("/modificarUsuario.php", {{"idUsuario", "11"}, {"ciUsuario", "999"}, {"celularUsuario", "7"},
                                             {"correoElectronicoUsuario", "otra@velunda.test"}})
                  .body,
              "modificado");
    // Deleting succeeds once only. After that the login is denied outright and the user can no
    // longer be modified.
    EXPECT_EQ(call("/eliminarUsuario.php", {{"idUsuario", "11"}}).body, "eliminado");
    EXPECT_EQ(call("/eliminarUsuario.php", {{"idUsuario", "11"}}).body, "negativo");
    EXPECT_EQ(call("/logout.php", login).body, "Acceso Denegado");
    EXPECT_EQ(call("/modificarUsuario.php", {{"idUsuario", "11"}, {"ciUsuario", "1"}, {"celularUsuario", "1"},
                                             {"correoElectronicoUsuario", "x"}})
                  .body,
              "negativo");
    // User 8 is withdrawn, so no role can be assigned to it.
    EXPECT_EQ(call("/insertarRolParaUsuario.php", {{"idUsuario", "8"}, {"idRol", "3"}}).body, "negativo")
        << "no roles for a withdrawn user";
}

TEST_F(States, HolderUpdate)
{
    // "nombreCompleto" is accepted in the request but not stored: the search afterwards finds no
    // "IGNORADO".
    EXPECT_EQ(call("/modificarBecario.php", {{"id", "2"}, {"nombreCompleto", "IGNORADO"}, {"ci", "777"},
                                             {"cuenta", "1000-99"}})
                  .body,
              "positivo");
    const auto found = call("/gestionadorBuscarFacultadTipoGestion.php",
                            {{"facultad", "FACULTAD DE MEDICINA"}, {"tipo", "RENOVANTE"}, {"gestion", "2024"}})
                           .body;
    EXPECT_TRUE(hasRowWith(found, {{"id", "2"}, {"facultad", "FACULTAD DE MEDICINA"}})) << found;
    EXPECT_TRUE(hasRowWith(found, {{"ci", "777"}})) << found;
    EXPECT_TRUE(hasRowWith(found, {{"cuenta", "1000-99"}})) << found;
    EXPECT_FALSE(anyValueContains(found, "IGNORADO"));
    // No holder has id 999, so the update is refused.
    EXPECT_EQ(call("/modificarBecario.php", {{"id", "999"}, {"ci", "1"}, {"cuenta", "1"}}).body, "negativo");
}

TEST_F(States, HolderUpdateRefusesTextsThatWouldBreakThePaymentFile)
{
    // Each value holds one character the service refuses: "|", a line break, a tab, NUL, ESC, DEL,
    // two C1 controls and the two Unicode line separators. The literal is split after each hex
    // escape because "\x1b002" would be read as a single escape. The length 8 keeps the embedded
    // NUL.
    const std::vector<std::string> bad = {
        "600|0002", "6000002\n", "60\r00002", "6000\t002", std::string("6000\0" "002", 8), "6000\x1b" "002",
        "6000\x7f" "002", "6000\xc2\x85" "002" /* U+0085 */, "6000\xc2\x9f" "002", "6000\xe2\x80\xa8" "002" /* U+2028 */,
        "6000\xe2\x80\xa9" "002"};
    for (const auto& value : bad) {
        // Each bad value is tried in "ci" and then in "cuenta", with the other field valid both
        // times. PrintToString shows the control bytes readably on failure.
        EXPECT_EQ(call("/modificarBecario.php", {{"id", "2"}, {"ci", value}, {"cuenta", "1000500002"}}).body, "negativo")
            << "ci " << ::testing::PrintToString(value);
        EXPECT_EQ(call("/modificarBecario.php", {{"id", "2"}, {"ci", "6000002"}, {"cuenta", value}}).body, "negativo")
            << "cuenta " << ::testing::PrintToString(value);
    }
    // Fetches again on each call, so every check sees the data current at that moment.
    auto holder2 = [&] {
        return call("/gestionadorBuscarFacultadTipoGestion.php",
                    {{"facultad", "FACULTAD DE MEDICINA"}, {"tipo", "RENOVANTE"}, {"gestion", "2024"}})
            .body;
    };
    // After all the refusals the holder keeps its seeded "ci" and "cuenta".
    EXPECT_TRUE(hasRowWith(holder2(), {{"ci", "6000002"}})) << holder2();
    EXPECT_TRUE(hasRowWith(holder2(), {{"cuenta", "1000500002"}})) << holder2();

    // Letters beyond ASCII, blanks and other punctuation are fine.
    EXPECT_EQ(call("/modificarBecario.php", {{"id", "2"}, {"ci", "6000002-1Ñ LP"}, {"cuenta", "CTA. 1000-5/2 Ñ"}}).body,
              "positivo");
    EXPECT_TRUE(hasRowWith(holder2(), {{"ci", "6000002-1Ñ LP"}})) << holder2();
    EXPECT_TRUE(hasRowWith(holder2(), {{"cuenta", "CTA. 1000-5/2 Ñ"}})) << holder2();
}

} // namespace
