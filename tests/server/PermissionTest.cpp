// Who may call what: every endpoint and the stored documents against no session, a user of
// each profile and a user without a profile; the acting user a request names; a role
// withdrawn between two requests. A refusal changes nothing.
#include "HttpClient.h"
#include "SeededSessions.h"
#include "ServerFixture.h"
#include "Service.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <map>
#include <set>

using namespace servertest;

namespace {

// Written from the client's windows, independently of the service's own table: the profiles
// whose windows call each endpoint (R REGISTRADOR, K RESPONSABLE KEM, C CAJA, D COMEDOR,
// A ADMINISTRADOR, M COMUNICADOR); "" needs no session.
const std::map<std::string, std::string> kCallers = {
    {"/logout.php", ""}, {"/cerrarSesion.php", ""}, {"/solicitarCodigoRecuperacion.php", ""},
    {"/colocarCodigoRecuperacion.php", ""}, {"/cambiarContrasena.php", ""},
    // the administration window
    {"/detalleUsuario.php", "A"}, {"/insertarUsuario.php", "A"}, {"/modificarUsuario.php", "A"},
    {"/eliminarUsuario.php", "A"}, {"/detalleRol.php", "A"}, {"/grabarRolNuevo.php", "A"},
    {"/detalleRolUsuario.php", "A"}, {"/insertarRolParaUsuario.php", "A"}, {"/anularAsignacionRol.php", "A"},
    {"/reactivarAsignacionRol.php", "A"}, {"/detalleBitacora.php", "A"},
    {"/cargarDetalleComunicado.php", "AM"}, {"/insertarComunicado.php", "AM"},
    {"/uploadDocumentoComunicado.php", "AM"},
    // the digitization page; annulling a document is offered to an ADMINISTRADOR only
    {"/obtenerFacultadFolder.php", "R"}, {"/buscarFacultadTipoGestion.php", "R"}, {"/buscarCodigoKem.php", "R"},
    {"/uploadLazarus.php", "R"}, {"/uploadLazarusInsert.php", "R"}, {"/actualizarCampoDocumento.php", "R"},
    {"/verificarDocumento.php", "R"}, {"/bitacoraInsertar.php", "R"}, {"/imprimirDetalleDigitalizacion.php", "R"},
    {"/folders/f2024000012024.pdf", "R"}, {"/anularDocumento.php", "A"},
    // the payroll page and what it opens
    {"/cargarPlanilla.php", "K"}, {"/grabarPlanilla.php", "K"}, {"/cargarDatosDeCaja.php", "K"},
    {"/verificarPlanilla.php", "K"}, {"/anularPlanilla.php", "K"}, {"/verPlanilla.php", "K"},
    {"/verPlanillaBanco.php", "K"}, {"/reporteGeneral.php", "K"}, {"/imprimirDetalleMes.php", "K"},
    {"/imprimirCheque.php", "K"}, {"/imprimirDetalleComedor.php", "K"}, {"/imprimirTicket.php", "K"},
    {"/estadisticaFacultadDias.php", "K"}, {"/gestionadorBuscarFacultadTipoGestion.php", "K"},
    {"/obtenerFacultadGestor.php", "K"}, {"/modificarBecario.php", "K"}, {"/cargarDiasFeriados.php", "K"},
    {"/grabarRegistroFeriado.php", "K"}, {"/anularDiasFeriados.php", "K"},
    {"/cargarDetalleFechaHoraTalonario.php", "K"}, {"/grabarFechaHora.php", "K"},
    {"/procesarFechaHoraTalonario.php", "K"}, {"/anularFechaHoraTalonario.php", "K"},
    // the cashier page, the dining page
    {"/cargarPlanillaParaCaja.php", "C"}, {"/verificarConeccion.php", "D"},
};

// The test data set's user of each profile letter; "registrador2" loses its only profile
// at the start of the test.
const std::map<char, std::string> kUserOf = {{'R', "registrador"}, {'K', "responsable"}, {'C', "cajero"},
                                             {'D', "comedor"},     {'A', "admin"},       {'M', "comunicador"}};
const std::string kWithoutProfile = "registrador2";

// Every stored row but the sessions and the audit trail, and the documents folder's names.
std::string storedState(const ServerFixture& server)
{
    std::string out;
    sqlite3* db = nullptr;
    sqlite3_open_v2(server.databasePath().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    std::vector<std::string> tables;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' "
                           "AND name NOT IN ('sessions', 'audit_log') ORDER BY name", -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW)
        tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    for (const std::string& table : tables) {
        out += "[" + table + "]\n";
        sqlite3_prepare_v2(db, ("SELECT * FROM \"" + table + "\" ORDER BY rowid").c_str(), -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int i = 0; i < sqlite3_column_count(st); ++i) {
                const auto* text = sqlite3_column_text(st, i);
                out += (text ? reinterpret_cast<const char*>(text) : "NULL") + std::string("|");
            }
            out += "\n";
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(server.documentsDir()))
        out += entry.path().filename().string() + "\n";
    return out;
}

class Permissions : public ::testing::Test {
protected:
    void SetUp() override
    {
        // registrador2's one assignment (13) is withdrawn: a live user without a profile.
        ASSERT_EQ(postWithCookie(server_.baseUrl() + "/anularAsignacionRol.php", {{"idUsuarioRol", "13"}},
                                 sessions_.of("admin"))
                      .body,
                  "eliminado");
    }
    // The request of the endpoint with the given fields (a document is a GET, an upload a
    // small file), in the session given ("" none).
    Response send(const std::string& path, const std::string& cookie, const Fields& fields = {})
    {
        const std::string url = server_.baseUrl() + path;
        if (path.rfind("/folders/", 0) == 0)
            return get(url, cookie);
        if (path.rfind("/upload", 0) == 0)
            return upload(url, "1#x.pdf", "%PDF-1.4\n%%EOF\n", cookie);
        return postWithCookie(url, fields, cookie);
    }
    ServerFixture server_;
    SeededSessions sessions_{server_.baseUrl(), server_.password()};
};

TEST_F(Permissions, EveryEndpointAgainstNoSessionEachProfileAndNoProfile)
{
    // The table above names every endpoint the service has, and only those.
    std::set<std::string> routes;
    const server::Router router = server::makeRouter();
    for (const auto& [path, endpoint] : router.endpoints())
        routes.insert(path);
    std::set<std::string> written;
    for (const auto& [path, letters] : kCallers)
        if (path.rfind("/folders/", 0) != 0)
            written.insert(path);
    EXPECT_EQ(written, routes);

    // First every refusal: nothing of the stored state may change.
    const std::string before = storedState(server_);
    std::vector<std::pair<std::string, std::string>> allowed; // path, user
    for (const auto& [path, letters] : kCallers) {
        if (letters.empty())
            continue; // no session needed; the login's own tests cover these
        EXPECT_EQ(send(path, "").status, 401) << path << " without a session";
        for (const auto& [letter, user] : kUserOf) {
            if (letters.find(letter) != std::string::npos)
                allowed.emplace_back(path, user);
            else
                EXPECT_EQ(send(path, sessions_.of(user)).status, 403) << path << " by " << user;
        }
        EXPECT_EQ(send(path, sessions_.of(kWithoutProfile)).status, 403) << path << " by a user without a profile";
        EXPECT_EQ(send(path, "velunda_sesion=" + std::string(64, 'a')).status, 401) << path << " with a made-up token";
    }
    EXPECT_EQ(storedState(server_), before);

    // Then each endpoint by a user it belongs to: answered, not refused.
    for (const auto& [path, user] : allowed) {
        const long status = send(path, sessions_.of(user)).status;
        EXPECT_NE(status, 401) << path << " by " << user;
        EXPECT_NE(status, 403) << path << " by " << user;
    }
}

TEST_F(Permissions, TheActingUserMustBeTheSessionsOwn)
{
    struct Case {
        const char* path;
        const char* user; // whose session
        Fields fields;    // naming another user; the same with the session's own user is accepted
        const char* own;
        const char* answer;
    };
    const std::vector<Case> cases = {
        {"/anularDiasFeriados.php", "responsable", {{"idDiasFeriados", "2"}, {"idUsuario", "7"}}, "3", "positivo"},
        {"/anularFechaHoraTalonario.php", "responsable", {{"idFechaHoraTalonario", "2"}, {"idUsuario", "07"}}, "3",
         "positivo"},
        {"/insertarComunicado.php", "comunicador",
         {{"tituloComunicado", "T"}, {"detalleComunicado", "D"}, {"idUsuario", "1"}}, "6", "positivo"},
        {"/bitacoraInsertar.php", "registrador", {{"idUsuario", "registrador2"}, {"documentoAfectado", "x.pdf"}},
         "registrador", "positivo"},
        {"/imprimirDetalleDigitalizacion.php", "registrador",
         {{"idUsuario", "multi"}, {"fechaInicio", "2024-03-01"}, {"fechaFin", "2024-03-31"}}, "registrador", "[{"},
        {"/imprimirDetalleDigitalizacion.php", "registrador",
         {{"idUsuario", "REGISTRADOR"}, {"fechaInicio", "2024-03-01"}, {"fechaFin", "2024-03-31"}}, "registrador",
         "[{"},
    };
    for (const Case& c : cases) {
        const std::string before = storedState(server_);
        EXPECT_EQ(send(c.path, sessions_.of(c.user), c.fields).status, 403) << c.path << " " << encodeFields(c.fields);
        EXPECT_EQ(storedState(server_), before) << c.path;
        Fields own = c.fields;
        for (auto& [name, value] : own)
            if (name == "idUsuario")
                value = c.own;
        const Response r = send(c.path, sessions_.of(c.user), own);
        EXPECT_EQ(r.status, 200) << c.path;
        EXPECT_EQ(r.body.rfind(c.answer, 0), 0u) << c.path << ": " << r.body.substr(0, 100);
    }
}

TEST_F(Permissions, AWithdrawnRoleCountsAtTheNextRequest)
{
    const std::string manager = sessions_.of("responsable");
    const std::string admin = sessions_.of("admin");
    const std::string url = server_.baseUrl();
    EXPECT_EQ(postWithCookie(url + "/cargarPlanilla.php", {}, manager).status, 200);
    ASSERT_EQ(postWithCookie(url + "/anularAsignacionRol.php", {{"idUsuarioRol", "3"}}, admin).body, "eliminado");
    EXPECT_EQ(postWithCookie(url + "/cargarPlanilla.php", {}, manager).status, 403);
    ASSERT_EQ(postWithCookie(url + "/reactivarAsignacionRol.php", {{"idUsuarioRol", "3"}}, admin).body, "positivo");
    EXPECT_EQ(postWithCookie(url + "/cargarPlanilla.php", {}, manager).status, 200);
    // A withdrawn user's live session is refused too.
    ASSERT_EQ(postWithCookie(url + "/eliminarUsuario.php", {{"idUsuario", "3"}}, admin).body, "eliminado");
    EXPECT_EQ(postWithCookie(url + "/cargarPlanilla.php", {}, manager).status, 403);
}

} // namespace
