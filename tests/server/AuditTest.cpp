// The audit trail of a short session: what is recorded, what never is, who may read it, and
// that nothing can change it.
#include "Database.h"
#include "HttpClient.h"
#include "ServerFixture.h"

#include <gtest/gtest.h>

#include <regex>

using namespace servertest;

namespace {

// Each test starts its own server.
class Audit : public ::testing::Test {
protected:
    std::string login(const std::string& user, const std::string& password)
    {
        // Logging in posts the credentials to "/logout.php" and keeps the session from the answer;
        // a refused login gives an empty string, as the first test expects.
        return sessionOf(post(server_.baseUrl() + "/logout.php", {{"usuario", user}, {"contrasena", password}}));
    }
    Response call(const std::string& path, const Fields& fields, const std::string& cookie)
    {
        // An empty cookie sends the call with no session, which the read of the log answers with
        // 401.
        return postWithCookie(server_.baseUrl() + path, fields, cookie);
    }
    ServerFixture server_;
};

// The "operacion" and "resultado" members of each row, in answer order.
std::vector<std::string> operations(const std::string& body)
{
    std::vector<std::string> out;
    // Members must appear in exactly this order and hold no quote; each row becomes "user address
    // operation [data] result", so a row with an empty user starts with a space.
    const std::regex row("\"usuario\":\"([^\"]*)\",\"direccion\":\"([^\"]*)\",\"operacion\":\"([^\"]*)\","
                         "\"datos\":\"([^\"]*)\",\"resultado\":\"([^\"]*)\"");
    for (auto it = std::sregex_iterator(body.begin(), body.end(), row); it != std::sregex_iterator(); ++it)
        out.push_back((*it)[1].str() + " " + (*it)[2].str() + " " + (*it)[3].str() + " [" + (*it)[4].str() + "] "
                      + (*it)[5].str());
    return out;
}

TEST_F(Audit, ASessionLeavesItsCommandsAndRefusalsNewestFirst)
{
    // Today's local date as year-month-day, used as both ends of the range.
    const std::string today = [] {
        char b[16];
        const std::time_t t = std::time(nullptr);
        std::tm local{};
        localtime_r(&t, &local);
        std::strftime(b, sizeof b, "%Y-%m-%d", &local);
        return std::string(b);
    }();
    const Fields range = {{"fechaInicio", today}, {"fechaFin", today}};

    // The refused login becomes the oldest row: no user, result "negativo".
    EXPECT_EQ(login("admin", "Clave-Equivocada"), "");
    const std::string admin = login("admin", server_.password());
    const std::string registrar = login("registrador", server_.password());
    ASSERT_FALSE(admin.empty());
    EXPECT_EQ(call("/grabarRolNuevo.php", {{"descripcionRol", "AUDITOR"}}, admin).body, "positivo");
    EXPECT_EQ(call("/insertarUsuario.php",
                   {{"nombreCompletoUsuario", "NUEVO"}, {"ciUsuario", ""}, {"celularUsuario", ""},
                    {"correoElectronicoUsuario", ""}, {"nombreUsuario", "nuevo"}, {"contrasenaUsuario", "Clave-Del-Nuevo"}},
                   admin).body,
              "positivo");
    // Only commands and refusals are recorded; this read leaves no row.
    call("/detalleRol.php", {}, admin); // a read: not recorded
    // A failed login from inside admin's session is nobody's.
    EXPECT_EQ(call("/logout.php", {{"usuario", "registrador"}, {"contrasena", "Clave-Equivocada"}}, admin).body,
              "Acceso Denegado");

    // Both refused reads are recorded themselves, as the two newest rows below.
    EXPECT_EQ(call("/detalleBitacora.php", range, "").status, 401);
    EXPECT_EQ(call("/detalleBitacora.php", range, registrar).status, 403);
    const Response rows = call("/detalleBitacora.php", range, admin);
    ASSERT_EQ(rows.status, 200);
    // Newest first; the data members are sorted by name and joined with "; ", and no password
    // member is ever listed.
    EXPECT_EQ(operations(rows.body), (std::vector<std::string>{
        "registrador 127.0.0.1 /detalleBitacora.php [fechaFin=" + today + "; fechaInicio=" + today + "] 403",
        " 127.0.0.1 /detalleBitacora.php [fechaFin=" + today + "; fechaInicio=" + today + "] 401",
        " 127.0.0.1 /logout.php [usuario=registrador] negativo",
        "admin 127.0.0.1 /insertarUsuario.php [celularUsuario=; ciUsuario=; correoElectronicoUsuario=; "
        "nombreCompletoUsuario=NUEVO; nombreUsuario=nuevo] positivo",
        "admin 127.0.0.1 /grabarRolNuevo.php [descripcionRol=AUDITOR] positivo",
        "registrador 127.0.0.1 /logout.php [usuario=registrador] positivo",
        "admin 127.0.0.1 /logout.php [usuario=admin] positivo",
        " 127.0.0.1 /logout.php [usuario=admin] negativo",
    }));
    // Neither the correct password, the wrong one, nor the new user's appears anywhere in the
    // answer.
    EXPECT_EQ(rows.body.find(server_.password()), std::string::npos);
    EXPECT_EQ(rows.body.find("Clave-Equivocada"), std::string::npos);
    EXPECT_EQ(rows.body.find("Clave-Del-Nuevo"), std::string::npos);

    // One user's rows (registrador's login and refused read); another day's range has none.
    EXPECT_EQ(operations(call("/detalleBitacora.php", {{"fechaInicio", today}, {"fechaFin", today}, {"usuario", "registrador"}}, admin).body).size(), 2u);
    // A range holding no rows answers "negativo" rather than an empty list.
    EXPECT_EQ(call("/detalleBitacora.php", {{"fechaInicio", "2001-01-01"}, {"fechaFin", "2001-12-31"}}, admin).body, "negativo");
}

TEST_F(Audit, NoRowCanBeChangedOrDeleted)
{
    // On a fresh server this refused login is the log's only row.
    login("admin", "wrong");
    server::Database db(server_.databasePath());
    // The database refuses both statements with DatabaseError.
    EXPECT_THROW(db.exec("DELETE FROM audit_log"), server::DatabaseError);
    EXPECT_THROW(db.exec("UPDATE audit_log SET outcome = 'positivo'"), server::DatabaseError);
    auto st = db.query("SELECT count(*) FROM audit_log");
    ASSERT_TRUE(st.step());
    // The single row is still there after both attempts.
    EXPECT_EQ(st.integer(0), 1);
}

} // namespace
