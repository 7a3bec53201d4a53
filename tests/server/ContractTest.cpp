// The endpoints' answers through real HTTP: sentinel words, and the exact
// member names (in order) of the list answers the client loads.
#include "JsonAnswer.h"
#include "SuiteServer.h"

#include "Database.h"
#include "Passwords.h"

#include <regex>

using namespace servertest;

namespace {

// Tests on this fixture only read or change data in ways the other tests here do not depend on.
// Tests that need their own data create a separate ServerFixture.
class Contract : public SuiteServer {};

// Member names of the first object of a flat JSON array, in order; checks on the
// way that every value is a string.
std::vector<std::string> firstMembers(const std::string& body)
{
    std::vector<std::string> names;
    const auto rows = jsonRows(body);
    // With no rows the result is empty, so a list case fails both when the members differ and when
    // the answer carries no rows.
    if (!rows.empty())
        for (const auto& member : rows.front())
            names.push_back(member.first);
    return names;
}

TEST_F(Contract, LoginAnswersOneElementPerActiveAssignment)
{
    // User 7 holds four active assignments: one object per assignment, each carrying the same
    // idUsuario, in this order.
    const auto r = call("/logout.php", {{"usuario", "multi"}, {"contrasena", server_->password()}});
    EXPECT_EQ(r.body, R"([{"perfil":"REGISTRADOR","idUsuario":"7"},{"perfil":"ADMINISTRADOR","idUsuario":"7"},)"
                      R"({"perfil":"RESPONSABLE KEM","idUsuario":"7"},{"perfil":"CAJA","idUsuario":"7"}])");
    EXPECT_EQ(call("/logout.php", {{"usuario", "reg10"}, {"contrasena", server_->password()}}).body,
              R"([{"perfil":"REGISTRADOR","idUsuario":"10"}])");
}

TEST_F(Contract, LoginRefusals)
{
    // Wrong password, the right name in upper case, an unknown user, a withdrawn user, a missing
    // password, and SQL in both fields.
    const Fields cases[] = {
        {{"usuario", "multi"}, {"contrasena", "wrong"}},
        {{"usuario", "MULTI"}, {"contrasena", server_->password()}},
        {{"usuario", "nadie"}, {"contrasena", server_->password()}},
        {{"usuario", "retirado"}, {"contrasena", server_->password()}},
        {{"usuario", "multi"}},
        {{"usuario", "' OR '1'='1"}, {"contrasena", "' OR '1'='1"}},
    };
    // Every refusal gets the same body, so a client cannot tell which check failed.
    for (const auto& fields : cases)
        EXPECT_EQ(call("/logout.php", fields).body, "Acceso Denegado") << encodeFields(fields);
}

// members holds the exact member names, in order, of the first row of the answer.
struct ListCase {
    const char* path;
    Fields fields;
    std::vector<std::string> members;
};

TEST_F(Contract, ListAnswersCarryExactlyTheMembersTheClientReads)
{
    // Columns shared by the payroll line reports; ticket and report below extend these lists.
    const std::vector<std::string> line = {"kem",      "mes",        "dias",   "monto",        "recibo",
                                           "nombreCompleto", "ci", "fechaFinal", "facultad", "idPlanilla",
                                           "cuenta",   "numeroCheque", "numeroPlanilla"};
    // The ticket rows are the line columns followed by fechaTicket and then fecha.
    std::vector<std::string> ticket = line;
    ticket.push_back("fechaTicket");
    ticket.push_back("fecha");
    const std::vector<std::string> folder = {"codigoFolder", "codigoKem", "nombreEstudiante", "ci", "nombreFacultad",
                                             "nombreCarrera", "becado",   "gestion",          "tipo", "documento",
                                             "estado",       "idUsuario", "fechaRegistrado"};
    std::vector<std::string> report = folder;
    report.push_back("horaRegistrado");

    const std::vector<ListCase> cases = {
        {"/detalleUsuario.php", {}, {"idUsuario", "nombreCompletoUsuario", "ciUsuario", "celularUsuario",
                                     "correoElectronicoUsuario", "nombreUsuario", "estado"}},
        {"/detalleRol.php", {}, {"idRol", "rol"}},
        {"/detalleRolUsuario.php", {{"idUsuario", "7"}}, {"idUsuarioRol", "rol", "estado"}},
        {"/cargarDetalleComunicado.php", {}, {"idComunicado", "tituloComunicado", "detalleComunicado",
                                              "fechaComunicado", "documentoComunicado", "idUsuario",
                                              "estadoComunicado"}},
        {"/obtenerFacultadFolder.php", {}, {"facultad"}},
        {"/obtenerFacultadGestor.php", {}, {"facultad"}},
        {"/buscarFacultadTipoGestion.php", {{"facultad", "%"}, {"tipo", "%"}, {"gestion", "2024"}}, folder},
        {"/buscarCodigoKem.php", {{"codigoKem", "202400001"}}, folder},
        {"/imprimirDetalleDigitalizacion.php",
         {{"idUsuario", "registrador"}, {"fechaInicio", "2024-03-01"}, {"fechaFin", "2024-03-31"}}, report},
        {"/gestionadorBuscarFacultadTipoGestion.php", {{"facultad", "%"}, {"tipo", "%"}, {"gestion", "2024"}},
         {"id", "facultad", "estadoPostulacion", "kem", "nombreCompleto", "ci", "celular", "telefono", "modalidad",
          "renovante", "cuenta", "forma", "operacion", "fechaInicial", "fechaFinal", "carrera", "gestion", "glosa"}},
        {"/cargarPlanilla.php", {}, {"idPlanilla", "numeroPlanilla", "estadoPlanilla", "descripcionPlanilla",
                                     "fechaInicioPlanillaDeCaja", "fechaFinPlanillaDeCaja", "fechaInicialPlanilla",
                                     "fechaFinalPlanilla", "mes"}},
        {"/verPlanilla.php", {{"idPlanilla", "1"}}, line},
        {"/verPlanillaBanco.php", {{"idPlanilla", "1"}}, line},
        {"/imprimirDetalleMes.php", {{"idPlanilla", "2"}}, line},
        {"/imprimirCheque.php", {{"idPlanilla", "2"}}, line},
        {"/imprimirDetalleComedor.php", {{"idPlanilla", "1"}}, line},
        {"/reporteGeneral.php", {{"idPlanilla", "1"}}, {"kem", "mes", "dias", "recibo", "nombreCompleto", "ci"}},
        {"/imprimirTicket.php", {{"idPlanilla", "1"}}, ticket},
        {"/estadisticaFacultadDias.php", {{"idPlanilla", "1"}}, {"mes", "facultad", "dias", "cantidad"}},
        {"/cargarDiasFeriados.php", {}, {"idFeriado", "fechaFeriado", "descripcionFeriado", "estadoFeriado"}},
        {"/cargarDetalleFechaHoraTalonario.php", {{"idPlanilla", "1"}},
         {"idFechaHoraTalonario", "fechaInicioTalonario", "fechaFinTalonario", "idPlanilla", "descripcionTalonario",
          "cantidad", "estadoFechaHoraTalonario"}},
        {"/verificarConeccion.php", {{"fechaInicial", "2024-03-01"}, {"fechaFinal", "2024-03-31"}},
         {"facultad", "carrera", "a", "n", "codigo", "fecha", "hora", "biometrico"}},
        {"/cargarPlanillaParaCaja.php", {{"mes", "03"}, {"gestion", "2024"}},
         {"ci", "nombreCompleto", "monto", "mes", "numeroCheque"}},
    };
    // Both the status and the exact member order are checked. The message shows the first 300
    // characters of the body.
    for (const auto& c : cases) {
        const auto r = call(c.path, c.fields);
        EXPECT_EQ(r.status, 200) << c.path;
        EXPECT_EQ(firstMembers(r.body), c.members) << c.path << ": " << r.body.substr(0, 300);
    }
}

TEST(ContractBytes, ListAnswerIsExactJsonWithEscapes)
{
    ServerFixture server; // its own: this test adds a holiday
    SeededSessions sessions(server.baseUrl(), server.password());
    // Quote, backslash, tab, newline, carriage return, the control bytes 0x01 and 0x1F, DEL, and
    // the UTF-8 bytes of Ñ and €.
    const std::string description = "DIA \"ANDINO\" C:\\RUTA\ttab\nlinea\r\x01\x1F\x7F A\xC3\x91O \xE2\x82\xAC";
    ASSERT_EQ(sessions.post("/grabarRegistroFeriado.php",
                   {{"fechaFeriado", "2024-06-21"}, {"descripcionFeriado", description}, {"idUsuario", "3"}})
                  .body,
              "positivo");
    EXPECT_EQ(sessions.post("/cargarDiasFeriados.php", {}).body,
              R"([{"idFeriado":"1","fechaFeriado":"2024-03-29","descripcionFeriado":"VIERNES SANTO",)"
              R"("estadoFeriado":"PROCESADO"},{"idFeriado":"3","fechaFeriado":"2024-04-10",)"
              R"("descripcionFeriado":"FERIADO RETIRADO","estadoFeriado":"ANULADO"},{"idFeriado":"2",)"
              R"("fechaFeriado":"2024-05-01","descripcionFeriado":"DIA DEL TRABAJO","estadoFeriado":"REGISTRADO"},)"
              R"({"idFeriado":"4","fechaFeriado":"2024-06-21",)"
              R"("descripcionFeriado":"DIA \"ANDINO\" C:\\RUTA\ttab\nlinea\r\u0001\u001f)"
              "\x7F A\xC3\x91O \xE2\x82\xAC"
              R"(","estadoFeriado":"REGISTRADO"}])");
}

TEST_F(Contract, EmptyResultsAnswerNegativo)
{
    // An unknown code, a year and a faculty with no data, a user without assignments, month 00,
    // reversed dates, and the reports of payrolls that are not processed.
    const std::vector<std::pair<const char*, Fields>> cases = {
        {"/buscarCodigoKem.php", {{"codigoKem", "999999999"}}},
        {"/buscarFacultadTipoGestion.php", {{"facultad", "%"}, {"tipo", "%"}, {"gestion", "1999"}}},
        {"/gestionadorBuscarFacultadTipoGestion.php", {{"facultad", "NINGUNA"}, {"tipo", "%"}, {"gestion", "%"}}},
        {"/detalleRolUsuario.php", {{"idUsuario", "999"}}},
        {"/cargarPlanillaParaCaja.php", {{"mes", "00"}, {"gestion", "2024"}}},
        {"/cargarPlanillaParaCaja.php", {{"mes", "05"}, {"gestion", "2024"}}},
        {"/verificarConeccion.php", {{"fechaInicial", "2030-01-01"}, {"fechaFinal", "2030-01-31"}}},
        {"/cargarDetalleFechaHoraTalonario.php", {{"idPlanilla", "3"}}},
        {"/imprimirDetalleDigitalizacion.php",
         {{"idUsuario", "registrador"}, {"fechaInicio", "2024-04-01"}, {"fechaFin", "2024-03-01"}}},
        // reports of a payroll that is not processed
        {"/verPlanilla.php", {{"idPlanilla", "3"}}},
        {"/imprimirCheque.php", {{"idPlanilla", "4"}}},
        {"/estadisticaFacultadDias.php", {{"idPlanilla", "3"}}},
    };
    for (const auto& [path, fields] : cases)
        EXPECT_EQ(call(path, fields).body, "negativo") << path << " " << encodeFields(fields);
}

// The list loaders a fresh service feeds: a faculty list or the announcements
// answer an empty array (the search window keeps its faculties, the
// announcement list loads empty), the others the word the client tests for.
// Its only user, written straight into the database, holds every profile.
TEST(ContractEmpty, EmptyServiceAnswersWhatEachLoaderExpects)
{
    ServerFixture server("");
    {
        // Written straight to the service's database file. The block ends before any session is
        // made, so the user and its roles exist before the login.
        server::Database db(server.databasePath());
        // The stored hash is made from the fixture's password, so SeededSessions can log in as
        // "primero" with it.
        db.query("INSERT INTO users(full_name, ci, phone, email, username, password_hash, state) "
                 "VALUES ('PRIMER USUARIO', '1', '2', 'primero@velunda.test', 'primero', ?1, 'ACTIVO')")
            .bind(1, server::hashPassword(server.password()))
            .run();
        // The id of the user just inserted; it is read before any role is inserted.
        const std::int64_t user = db.lastInsertId();
        for (const char* role : {"REGISTRADOR", "RESPONSABLE KEM", "ADMINISTRADOR", "COMUNICADOR"}) {
            db.query("INSERT INTO roles(name) VALUES (?1)").bind(1, role).run();
            // The value passed to bind(2, ...) is computed before this query runs, so lastInsertId
            // is still the id of the role just inserted.
            db.query("INSERT INTO user_roles(user_id, role_id, state) VALUES (?1, ?2, 'ACTIVO')")
                .bind(1, user)
                .bind(2, db.lastInsertId())
                .run();
        }
    }
    SeededSessions sessions(server.baseUrl(), server.password());
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"/obtenerFacultadFolder.php", "[]"},
        {"/obtenerFacultadGestor.php", "[]"},
        {"/cargarDetalleComunicado.php", "[]"},
        {"/cargarPlanilla.php", "negativo"},
        {"/cargarDiasFeriados.php", "negativo"},
    };
    // Each loader is called with the only user's session.
    for (const auto& [path, expected] : cases)
        EXPECT_EQ(postWithCookie(server.baseUrl() + path, {}, sessions.of("primero")).body, expected) << path;
}

// What the writing commands accept. Text limits count characters as the
// client's boxes do: an upper-case Ñ or Á is one character but two bytes.
TEST(ContractLimits, WritingCommandsAcceptWhatTheClientSends)
{
    ServerFixture server;
    SeededSessions sessions(server.baseUrl(), server.password());
    // Repeats a piece a number of times; used to build texts whose character count differs from
    // their byte count.
    auto repeat = [](const std::string& piece, int times) {
        std::string out;
        for (int i = 0; i < times; ++i)
            out += piece;
        return out;
    };
    const std::string title150 = repeat("\xC3\x91", 150);       // 150 characters, 300 bytes
    const std::string text200 = repeat("\xC3\x81", 200);        // 200 characters, 400 bytes
    struct Case {
        const char* path;
        Fields fields;
        const char* expected;
    };
    // A full name of 200 characters is accepted and 201 is refused, and a title of 150 is accepted
    // and 151 refused. Only users 1, 4 and 8 are tried as announcement writers, and only login
    // names as folder actors. The pickup window command answers "procesado" on success.
    const std::vector<Case> cases = {
        {"/insertarUsuario.php",
         {{"nombreCompletoUsuario", text200}, {"ciUsuario", "123"}, {"celularUsuario", "7"},
          {"correoElectronicoUsuario", "n@x.test"}, {"nombreUsuario", "nino"}, {"contrasenaUsuario", "clave"}},
         "positivo"},
        {"/insertarUsuario.php",
         {{"nombreCompletoUsuario", text200 + "A"}, {"ciUsuario", "123"}, {"celularUsuario", "7"},
          {"correoElectronicoUsuario", "n@x.test"}, {"nombreUsuario", "nino2"}, {"contrasenaUsuario", "clave"}},
         "negativo"},
        {"/insertarComunicado.php",
         {{"tituloComunicado", title150}, {"detalleComunicado", text200}, {"idUsuario", "6"}}, "positivo"},
        {"/insertarComunicado.php",
         {{"tituloComunicado", title150 + "A"}, {"detalleComunicado", "D"}, {"idUsuario", "6"}}, "negativo"},
        // only the announcement profiles write announcements: 1 ADMINISTRADOR, 4 CAJA, 8 withdrawn
        {"/insertarComunicado.php", {{"tituloComunicado", "T"}, {"detalleComunicado", "D"}, {"idUsuario", "1"}},
         "positivo"},
        {"/insertarComunicado.php", {{"tituloComunicado", "T"}, {"detalleComunicado", "D"}, {"idUsuario", "4"}},
         "negativo"},
        {"/insertarComunicado.php", {{"tituloComunicado", "T"}, {"detalleComunicado", "D"}, {"idUsuario", "8"}},
         "negativo"},
        // the folder commands name the acting user by login name: only an active registrar
        {"/bitacoraInsertar.php", {{"idUsuario", "registrador"}, {"documentoAfectado", "f2024000012024.pdf"}},
         "positivo"},
        {"/bitacoraInsertar.php", {{"idUsuario", "cajero"}, {"documentoAfectado", "f2024000012024.pdf"}},
         "negativo"},
        {"/bitacoraInsertar.php", {{"idUsuario", "retirado"}, {"documentoAfectado", "f2024000012024.pdf"}},
         "negativo"},
        {"/grabarPlanilla.php",
         {{"numeroPlanilla", "5"}, {"descripcionPlanilla", text200}, {"fechaInicialPlanilla", "2024-06-01"},
          {"fechaFinalPlanilla", "2024-06-30"}, {"fechaInicioPlanillaDeCaja", "2024-05-15"},
          {"fechaFinPlanillaDeCaja", "2024-05-31"}, {"idUsuario", "3"}, {"mes", "JUNIO"}},
         "positivo"},
        {"/grabarRegistroFeriado.php",
         {{"fechaFeriado", "2024-08-06"}, {"descripcionFeriado", text200}, {"idUsuario", "3"}}, "positivo"},
        {"/grabarFechaHora.php",
         {{"idPlanilla", "1"}, {"fechaInicioTalonario", "2024-03-06 08:00:00.000"},
          {"fechaFinTalonario", "2024-03-06 12:00:00.000"}, {"cantidad", "0"}, {"descripcionTalonario", text200},
          {"idUsuario", "3"}},
         "procesado"},
    };
    // The message shows only the first 120 characters of the encoded fields, because the long
    // texts would flood it.
    for (const auto& c : cases)
        EXPECT_EQ(sessions.post(c.path, c.fields).body, c.expected)
            << c.path << " " << encodeFields(c.fields).substr(0, 120);
}

// An uploaded document is recorded only for a user who holds the registrar profile.
TEST(ContractLimits, FolderDocumentIsRecordedOnlyForARegistrar)
{
    ServerFixture server;
    SeededSessions sessions(server.baseUrl(), server.password());
    // One page; the reader rebuilds the missing cross-reference table.
    const std::string pdf = "%PDF-1.4\n1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n"
                            "2 0 obj\n<< /Type /Pages /Kids [3 0 R] /Count 1 >>\nendobj\n"
                            "3 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>\nendobj\n"
                            "trailer\n<< /Root 1 0 R >>\n%%EOF\n";
    ASSERT_EQ(sessions.upload("/uploadLazarus.php", "f2024000052024_1717000000.pdf", pdf).body, "positivo");
    // Index 2 is idUsuario, which the steps below replace one at a time.
    Fields record = {{"codigoKem", "202400005"}, {"gestion", "2024"}, {"idUsuario", "cajero"},
                     {"documento", "f2024000052024.pdf"}};
    // The refusals come first, so they cannot be caused by the document already being recorded.
    EXPECT_EQ(sessions.post("/actualizarCampoDocumento.php", record).body, "negativo");
    record[2].second = "retirado";
    EXPECT_EQ(sessions.post("/actualizarCampoDocumento.php", record).body, "negativo");
    record[2].second = "registrador2";
    // Only the registrar is accepted, for the same document the cashier and the withdrawn user
    // were refused.
    EXPECT_EQ(sessions.post("/actualizarCampoDocumento.php", record).body, "positivo");
}

// The announcement list shows at most 80 bytes of a document name: a long
// chosen name keeps its end, so the stored name still fits and ends in ".pdf".
TEST(ContractLimits, LongAnnouncementDocumentNameFitsTheListColumn)
{
    ServerFixture server;
    SeededSessions sessions(server.baseUrl(), server.password());
    // 162 characters after "1#", far beyond the 80-byte column.
    const std::string chosen = "1#" + std::string(150, 'x') + "-final.pdf";
    ASSERT_EQ(sessions.upload("/uploadDocumentoComunicado.php", chosen, "%PDF-1.4\n%%EOF\n").body,
              "positivo");
    const std::string list = sessions.post("/cargarDetalleComunicado.php", {}).body;
    // The stored document name of announcement 1. It is empty if no such row or member exists.
    const auto document = memberOf(list, "idComunicado", "1", "documentoComunicado");
    ASSERT_TRUE(document) << list;
    const std::string name = *document;
    EXPECT_LE(name.size(), 80u) << name;
    // The stored name starts with "comunicado1_", built from the announcement id.
    EXPECT_EQ(name.rfind("comunicado1_", 0), 0u) << name;
    // "-final.pdf" is the last 10 characters, so the shortening cut the start of the chosen name
    // and kept its end.
    EXPECT_EQ(name.substr(name.size() - 10), "-final.pdf") << name;
    // The shortened name is the one actually stored, since the file is served under it.
    EXPECT_EQ(sessions.get("/folders/" + name).status, 200);
}

TEST_F(Contract, UserListNeverCarriesPasswords)
{
    const auto r = call("/detalleUsuario.php");
    // Neither a password member nor an Argon2 hash string may appear anywhere in the answer.
    EXPECT_EQ(r.body.find("contrasena"), std::string::npos);
    EXPECT_EQ(r.body.find("$argon2"), std::string::npos);
    // A withdrawn user is still listed, with state ANULADO.
    EXPECT_TRUE(hasRowWith(r.body, {{"nombreUsuario", "retirado"}, {"estado", "ANULADO"}}));
}

TEST_F(Contract, ComputedLinesOfTheSeededPayrolls)
{
    // March 2024 has 21 working days; 29 March is a holiday, so 20 days at 12 Bs.
    const auto cheque = call("/imprimirCheque.php", {{"idPlanilla", "1"}}).body;
    // 20 days at 12 Bs gives a monto of 240.
    EXPECT_TRUE(hasRowWith(cheque, {{"kem", "202400001"}, {"mes", "3"}, {"dias", "20"}, {"monto", "240"}})) << cheque;
    // Holder 11's scholarship ends on 15 March: 11 working days.
    EXPECT_TRUE(hasRowWith(cheque, {{"kem", "202400011"}, {"mes", "3"}, {"dias", "11"}, {"monto", "132"}})) << cheque;
    // anyValueContains searches every value, so the code must appear nowhere in the cheque answer.
    EXPECT_FALSE(anyValueContains(cheque, "202400002")) << "bank holders get no cheque";
    EXPECT_FALSE(anyValueContains(cheque, "202400012")) << "a withdrawn holder is not paid";

    // The cashier reads the same payments in hundredths.
    const auto cash = call("/cargarPlanillaParaCaja.php", {{"mes", "03"}, {"gestion", "2024"}}).body;
    // 240 Bs becomes 24000 in hundredths.
    EXPECT_TRUE(hasRowWith(cash, {{"ci", "6000001"}, {"nombreCompleto", "MAMANI APAZA ANA"}, {"monto", "24000"},
                                  {"mes", "03"}}))
        << cash;

    // Five pickup times of the processed window, inside 08:00..12:00 of 4 March.
    const auto tickets = call("/imprimirTicket.php", {{"idPlanilla", "1"}}).body;
    // Hours 08 to 11 with any minutes and seconds, which covers 08:00:00 up to 11:59:59.
    const std::regex at(R"re(2024-03-04 (0[89]|1[01]):[0-5][0-9]:[0-5][0-9])re");
    int inWindow = 0;
    // A row counts only when fechaTicket is in the window and the very next member is fecha
    // 2024-03-04, which also checks their order.
    for (const JsonRow& row : jsonRows(tickets))
        for (std::size_t i = 0; i + 1 < row.size(); ++i)
            inWindow += row[i].first == "fechaTicket" && std::regex_match(row[i].second, at)
                && row[i + 1] == std::pair<std::string, std::string>("fecha", "2024-03-04");
    EXPECT_EQ(inWindow, 5) << tickets;
}

// The month payment detail lists the valorado payments whose day lies inside the
// payroll's cashier period, both ends included, grouped by faculty.
TEST_F(Contract, MonthPaymentDetailListsValoradoPaymentsOfTheCashierPeriod)
{
    // Collects the recibo values in the order the answer lists them.
    auto receipts = [](const std::string& body) {
        std::vector<std::string> found;
        for (const JsonRow& row : jsonRows(body))
            for (const auto& [name, value] : row)
                if (name == "recibo")
                    found.push_back(value);
        return found;
    };
    // Payroll 1: 2024-02-15..2024-02-29; V-0001 (the 14th) is a day early.
    const auto march = call("/imprimirDetalleMes.php", {{"idPlanilla", "1"}}).body;
    // The order follows the faculty grouping, not receipt numbers.
    EXPECT_EQ(receipts(march), (std::vector<std::string>{"V-0004", "V-0002", "V-0003"})) << march;
    // Checks only the leading members of the row. numeroCheque and numeroPlanilla are not compared
    // here.
    EXPECT_TRUE(hasRowStartingWith(march, {{"kem", "202400001"}, {"mes", "3"}, {"dias", "20"}, {"monto", "240"},
                                           {"recibo", "V-0002"}, {"nombreCompleto", "MAMANI APAZA ANA"},
                                           {"ci", "6000001"}, {"fechaFinal", "2024-12-20"},
                                           {"facultad", "FACULTAD DE INGENIERIA"}, {"idPlanilla", "1"}, {"cuenta", ""}}))
        << march;

    // Payroll 2: 2024-03-15..2024-03-31; V-0008 (1 April) is a day late. Holder 12 paid
    // but is in no payroll: no days, no amount, no cheque.
    const auto april = call("/imprimirDetalleMes.php", {{"idPlanilla", "2"}}).body;
    EXPECT_EQ(receipts(april), (std::vector<std::string>{"V-0006", "V-0005", "V-0007"})) << april;
    // All 13 members, so the row found below must match exactly, with an empty cheque number.
    const JsonRow unpaid = {{"kem", "202400012"},          {"mes", "4"},
                            {"dias", "0"},                {"monto", "0"},
                            {"recibo", "V-0006"},         {"nombreCompleto", "RIOS MENDOZA RAUL"},
                            {"ci", "6000012"},            {"fechaFinal", "2024-12-20"},
                            {"facultad", "FACULTAD DE CIENCIAS ECONOMICAS"}, {"idPlanilla", "2"},
                            {"cuenta", "1000500012"},     {"numeroCheque", ""},
                            {"numeroPlanilla", "2"}};
    const auto aprilRows = jsonRows(april);
    EXPECT_NE(std::find(aprilRows.begin(), aprilRows.end(), unpaid), aprilRows.end()) << april;

    // Payrolls not processed, or no payroll at all.
    for (const char* id : {"3", "4", "99", ""})
        EXPECT_EQ(call("/imprimirDetalleMes.php", {{"idPlanilla", id}}).body, "negativo") << id;
}

TEST_F(Contract, DocumentAreaServesStoredFilesOnly)
{
    // A POST to the document area serves the file just as the GET below does.
    const auto pdf = sessions_->post("/folders/f2024000012024.pdf", {});
    EXPECT_EQ(pdf.status, 200);
    // The body starts with the PDF signature, so it is the stored file and not an error page.
    EXPECT_EQ(pdf.body.rfind("%PDF-", 0), 0u);
    EXPECT_EQ(sessions_->get("/folders/comunicado2.pdf").status, 200);
    // A missing file, encoded parent segments, a hidden name, the folder itself, an encoded
    // backslash and a subfolder.
    for (const char* name : {"/folders/nothere.pdf", "/folders/..%2Fvelunda.db", "/folders/%2E%2E/velunda.db",
                             "/folders/.pending", "/folders/", "/folders/a%5Cb.pdf", "/folders/sub/x.pdf"}) {
        const auto r = sessions_->get(name);
        EXPECT_EQ(r.status, 404) << name;
        // The refusal must not carry database error text.
        EXPECT_EQ(r.body.find("SQLite"), std::string::npos) << name;
    }
}

TEST_F(Contract, UnknownEndpointsAndMethods)
{
    EXPECT_EQ(call("/noExiste.php").status, 404);
    // A known endpoint reached with GET gets 405, not 404.
    EXPECT_EQ(get(server_->baseUrl() + "/cargarPlanilla.php").status, 405);
}

} // namespace
