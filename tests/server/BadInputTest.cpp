// Bad input never crashes the service and never changes data: missing and
// malformed fields, SQL metacharacters, names leaving the documents folder,
// malformed multipart bodies, oversized or unframed bodies.
#include "JsonAnswer.h"
#include "SuiteServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace servertest;

namespace {

// Fixture for requests the service must refuse. snapshot() compares stored data before and after a
// test, and rawStatus() writes exact bytes where a request must reach the service in a form a
// normal client would not send.
class BadInput : public SuiteServer {
protected:
    // Everything a client can see of the stored data.
    static std::string snapshot()
    {
        // Joins the answers of every list endpoint into one string. Any stored change a client can
        // read changes this string, so comparing two snapshots shows whether a refused command
        // wrote anything.
        std::string all;
        for (const char* path : {"/detalleUsuario.php", "/detalleRol.php", "/cargarPlanilla.php",
                                 "/cargarDiasFeriados.php", "/cargarDetalleComunicado.php"})
            all += call(path).body;
        // Each search field is "%" on its own, which asks for every folder.
        // SqlMetacharactersAreOrdinaryText shows that "%" inside a longer value matches nothing.
        all += call("/buscarFacultadTipoGestion.php", {{"facultad", "%"}, {"tipo", "%"}, {"gestion", "%"}}).body;
        all += call("/gestionadorBuscarFacultadTipoGestion.php", {{"facultad", "%"}, {"tipo", "%"}, {"gestion", "%"}})
                   .body;
        // The pickup windows of payroll 1, so an annulled or processed window would show up here.
        all += call("/cargarDetalleFechaHoraTalonario.php", {{"idPlanilla", "1"}}).body;
        // Role assignments of users 1 and 7, the rows that the user and role commands in the cases
        // try to change.
        for (const char* user : {"1", "7"})
            all += call("/detalleRolUsuario.php", {{"idUsuario", user}}).body;
        return all;
    }
    // Sends raw bytes on a new connection and returns the status code of the answer.
    static int rawStatus(const std::string& bytes, bool endWriting = false)
    {
        // A new connection for each call, so a connection the service closes after refusing a
        // request cannot affect later requests.
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(server_->port()));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // A failed connect returns -1. No expected status equals -1, so the check fails instead of
        // hanging.
        if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            close(fd);
            return -1;
        }
        // With a 10-second receive timeout, a service that never answers makes recv fail. The loop
        // then ends with whatever has arrived.
        timeval timeout{10, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        // With MSG_NOSIGNAL, writing to a connection the service has already closed (for example
        // after an early 413) returns an error instead of raising SIGPIPE in the test process.
        send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        // Half-closes the connection so the service sees the end of input. A body shorter than its
        // Content-Length is then a finished request, not one still waiting for bytes.
        if (endWriting)
            shutdown(fd, SHUT_WR);
        std::string answer;
        char buffer[4096];
        // Stops as soon as the first CRLF has arrived, because only the status line is needed. It
        // also stops on close, error or timeout.
        for (ssize_t n; answer.find("\r\n") == std::string::npos && (n = recv(fd, buffer, sizeof buffer, 0)) > 0;)
            answer.append(buffer, static_cast<std::size_t>(n));
        close(fd);
        // Status code at offsets 9..11. For example, "HTTP/1.1 413 Payload Too Large" gives "413".
        // Anything not starting with "HTTP/1." or shorter than 12 bytes counts as no answer.
        if (answer.rfind("HTTP/1.", 0) != 0 || answer.size() < 12)
            return -1;
        return std::stoi(answer.substr(9, 3));
    }
};

// Every case must answer "negativo", and the final snapshot must equal the first one.
TEST_F(BadInput, CommandsWithMissingOrMalformedFieldsAreRefusedAndChangeNothing)
{
    const std::string before = snapshot();
    // status defaults to 200 because most refusals are an ordinary answer carrying "negativo".
    // Only the session and permission cases expect 401 or 403.
    struct Case {
        const char* path;
        Fields fields;
        long status = 200;
    };
    // Identifiers with a trailing space, a minus sign, more digits than a 64-bit integer holds, or
    // SQL after the number. Also required fields left out or empty, an unknown role, month 13, a
    // non-numeric count, and a document name pointing outside its folder.
    const std::vector<Case> cases = {
        {"/cargarDatosDeCaja.php", {}},
        {"/cargarDatosDeCaja.php", {{"idPlanilla", "3 "}}},
        {"/cargarDatosDeCaja.php", {{"idPlanilla", "-3"}}},
        {"/cargarDatosDeCaja.php", {{"idPlanilla", "99999999999999999999999"}}},
        {"/verificarPlanilla.php", {{"idPlanilla", "2"}}},
        {"/anularPlanilla.php", {{"idUsuario", "3"}}},
        {"/anularPlanilla.php", {{"idPlanilla", "2 OR 1=1"}, {"idUsuario", "3"}}},
        {"/grabarPlanilla.php", {{"numeroPlanilla", "7"}}},
        {"/eliminarUsuario.php", {{"idUsuario", "1 OR 1=1"}}},
        {"/eliminarUsuario.php", {{"idUsuario", ""}}},
        {"/modificarUsuario.php", {{"idUsuario", "2"}}},
        {"/insertarUsuario.php", {{"nombreUsuario", "x"}}},
        {"/insertarRolParaUsuario.php", {{"idUsuario", "2"}, {"idRol", "99"}}},
        {"/anularAsignacionRol.php", {{"idUsuarioRol", "2; DELETE FROM user_roles"}}},
        {"/grabarRolNuevo.php", {{"descripcionRol", ""}}},
        // A withdrawn user has no session; COMEDOR may not annul holidays.
        {"/insertarComunicado.php", {{"tituloComunicado", "T"}, {"detalleComunicado", "D"}, {"idUsuario", "8"}}, 401},
        {"/verificarDocumento.php", {{"codigoKem", "202400001' OR '1'='1"}, {"gestion", "2024"}}},
        {"/anularDocumento.php", {{"codigoKem", "%"}, {"gestion", "%"}}},
        {"/actualizarCampoDocumento.php", {{"codigoKem", "202400005"}, {"gestion", "2024"}, {"idUsuario", "registrador"},
                                           {"documento", "../velunda.db"}}},
        {"/anularDiasFeriados.php", {{"idDiasFeriados", "2"}, {"idUsuario", "5"}}, 403},
        {"/grabarRegistroFeriado.php", {{"fechaFeriado", "2024-13-01"}, {"descripcionFeriado", "X"}, {"idUsuario", "3"}}},
        {"/grabarFechaHora.php", {{"idPlanilla", "1"}, {"cantidad", "x"}}},
        {"/procesarFechaHoraTalonario.php", {{"idFechaHoraTalonario", "1"}}},
        {"/procesarFechaHoraTalonario.php", {{"idPlanilla", "2"}, {"idFechaHoraTalonario", "2"}}},
        {"/anularFechaHoraTalonario.php", {{"idFechaHoraTalonario", "2"}}},
        {"/modificarBecario.php", {{"id", "1"}, {"ci", ""}, {"cuenta", "1"}}},
        {"/cambiarContrasena.php", {{"codigoRecuperacion", "' OR ''='"}, {"contrasena", "x"}}},
        {"/colocarCodigoRecuperacion.php", {{"codigoRecuperacion", "1234567890"}, {"correoElectronicoUsuario", "%"}}},
    };
    // encodeFields in the message shows the exact form that was sent when a case fails.
    for (const auto& [path, fields, status] : cases) {
        const auto r = call(path, fields);
        EXPECT_EQ(r.status, status) << path;
        EXPECT_EQ(r.body, "negativo") << path << " " << encodeFields(fields);
    }
    // None of the cases above may have written anything a client can read.
    EXPECT_EQ(snapshot(), before);
}

TEST_F(BadInput, SqlMetacharactersAreOrdinaryText)
{
    // Quote, double quote, SQL comment, statement separator, LIKE wildcards and a backslash in one
    // value.
    const std::string tricky = "O'HARA \"--\"; DROP TABLE users; %_\\";
    const std::string trickyName = "o'h\";--%_";
    // The insert must succeed: these characters are ordinary text, not a reason to refuse.
    ASSERT_EQ(call("/insertarUsuario.php", {{"nombreCompletoUsuario", tricky}, {"ciUsuario", "1"}, {"celularUsuario", "2"},
                                            {"correoElectronicoUsuario", "o@velunda.test"}, {"nombreUsuario", trickyName},
                                            {"contrasenaUsuario", "pw"}})
                  .body,
              "positivo");
    const auto users = call("/detalleUsuario.php").body;
    // The stored name must come back exactly as it was sent.
    EXPECT_TRUE(hasRowWith(users, {{"nombreCompletoUsuario", tricky}})) << users;
    // Logging in with the tricky name and its password gives "[]" and not "Acceso Denegado". The
    // name matched exactly, and the new user simply holds no profile.
    EXPECT_EQ(call("/logout.php", {{"usuario", trickyName}, {"contrasena", "pw"}}).body, "[]");
    // "%" matches everything only as the whole search value, never inside one.
    EXPECT_EQ(call("/buscarFacultadTipoGestion.php", {{"facultad", "FACULTAD%"}, {"tipo", "%"}, {"gestion", "%"}}).body,
              "negativo");
    EXPECT_EQ(call("/buscarCodigoKem.php", {{"codigoKem", "2024%"}}).body, "negativo");
}

TEST_F(BadInput, DocumentNamesThatLeaveTheFolder)
{
    const std::string base = server_->baseUrl();
    // Parent segments, an absolute path, a backslash separator, and a parent segment after a name
    // that looks valid.
    for (const char* name : {"../../etc/passwd", "/etc/passwd", "..\\velunda.db", "f2024000042024_1.pdf/../../x"}) {
        EXPECT_EQ(sessions_->upload("/uploadLazarus.php", name, "%PDF-1.4").body, "negativo") << name;
        // The announcement upload takes "id#name" and may accept the file. Only the status is
        // checked here, because the list check below proves the name was not stored as given.
        EXPECT_EQ(sessions_->upload("/uploadDocumentoComunicado.php", std::string("1#") + name, "data").status, 200);
    }
    // Announcement files are stored under a plain name of ours.
    const auto list = call("/cargarDetalleComunicado.php").body;
    EXPECT_EQ(list.find(".."), std::string::npos) << list;
    EXPECT_EQ(list.find('/'), std::string::npos) << list;
    // The registrar's session cookie makes the request authenticated, so the 404s below come from
    // the document name itself.
    const std::string cookie = "Cookie: " + sessions_->of("registrador") + "\r\n";
    // Sent as raw bytes so the ".." segment reaches the service as written, instead of being
    // resolved by a client first.
    EXPECT_EQ(rawStatus("GET /folders/../velunda.db HTTP/1.1\r\nHost: x\r\n" + cookie + "\r\n"), 404);
    // The same escape written with percent-encoding, and sent as a POST.
    EXPECT_EQ(rawStatus("POST /folders/%2e%2e%2fvelunda.db HTTP/1.1\r\nHost: x\r\n" + cookie + "Content-Length: 0\r\n\r\n"),
              404);
}

TEST_F(BadInput, MalformedMultipartBodiesGet400)
{
    const std::string url = server_->baseUrl() + "/uploadLazarus.php";
    // A boundary parameter that is missing, a body with no delimiter line, a part cut off before
    // its closing delimiter, and a part whose disposition is not form-data.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"multipart/form-data", "--x\r\n\r\nbody\r\n--x--\r\n"},                       // no boundary
        {"multipart/form-data; boundary=x", "no boundary line at all"},
        {"multipart/form-data; boundary=x", "--x\r\nContent-Disposition: form-data; name=\"archivo\"; filename=\"a\"\r\n\r\ntruncated"},
        {"multipart/form-data; boundary=x", "--x\r\nContent-Disposition: attachment\r\n\r\nbody\r\n--x--\r\n"},
    };
    // Each must get 400, whatever the endpoint would do with a well-formed upload.
    for (const auto& [type, body] : cases)
        EXPECT_EQ(postRaw(url, body, {"Content-Type: " + type}).status, 400) << type << " | " << body;
}

TEST_F(BadInput, BodiesThatAreTooLargeOrUnframed)
{
    const std::string url = server_->baseUrl() + "/logout.php";
    // Announced only: the service answers and closes before reading, and a client
    // still sending the body may then lose the answer to a connection reset.
    EXPECT_EQ(rawStatus("POST /logout.php HTTP/1.1\r\nHost: x\r\nContent-Type: application/x-www-form-urlencoded\r\n"
                        "Content-Length: 2097160\r\n\r\n"),
              413);
    // 500 fields of the form "f0=1&f1=1&...", all sent to the login endpoint; too many fields
    // gives 400.
    std::string many;
    for (int i = 0; i < 500; ++i)
        many += "f" + std::to_string(i) + "=1&";
    EXPECT_EQ(postRaw(url, many, {"Content-Type: application/x-www-form-urlencoded"}).status, 400);
    // %FF%FE decodes to bytes that are not valid UTF-8, so the form is refused.
    EXPECT_EQ(postRaw(url, "usuario=%FF%FE&contrasena=x", {"Content-Type: application/x-www-form-urlencoded"}).status,
              400);

    // An upload announced beyond the limit is refused before its body is read.
    EXPECT_EQ(rawStatus("POST /uploadLazarus.php HTTP/1.1\r\nHost: x\r\n"
                        "Content-Type: multipart/form-data; boundary=x\r\nContent-Length: 60000000\r\n\r\n"),
              413);
    // A chunked body gets 411: bodies must announce their length with Content-Length.
    EXPECT_EQ(rawStatus("POST /logout.php HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n"
                        "Content-Type: application/x-www-form-urlencoded\r\n\r\n5\r\nusuar\r\n0\r\n\r\n"),
              411);
    // A compressed body is refused with 415 instead of being read as form text.
    EXPECT_EQ(rawStatus("POST /logout.php HTTP/1.1\r\nHost: x\r\nContent-Encoding: gzip\r\nContent-Length: 4\r\n"
                        "Content-Type: application/x-www-form-urlencoded\r\n\r\nabcd"),
              415);
    // A 20000-byte header value. Any status of 400 or above passes, while -1 (no answer) fails.
    EXPECT_GE(rawStatus("POST /logout.php HTTP/1.1\r\nHost: x\r\nX-Big: " + std::string(20000, 'a') + "\r\n\r\n"),
              400);
    // A body shorter than announced, then the client stops sending.
    EXPECT_EQ(rawStatus("POST /logout.php HTTP/1.1\r\nHost: x\r\nContent-Length: 100\r\n"
                        "Content-Type: application/x-www-form-urlencoded\r\n\r\nusuario=a",
                        true),
              400);
    // ...and it still answers afterwards.
    EXPECT_EQ(call("/detalleRol.php").status, 200);
}

// Form endpoints refuse multipart bodies and upload endpoints refuse form bodies. Neither kind of
// misdirected body may write anything.
TEST_F(BadInput, EachRouteTakesOnlyItsOwnBodyKind)
{
    const std::string before = snapshot();
    const std::string base = server_->baseUrl();
    // Builds a multipart body with boundary "x" and one part per field. {{"a","1"}} gives
    // "--x\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\n1\r\n--x--\r\n".
    auto multipart = [](const Fields& fields) {
        std::string body;
        for (const auto& [name, value] : fields)
            body += "--x\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value + "\r\n";
        return body + "--x--\r\n";
    };
    // Its boundary must match the "--x" lines the lambda writes, or the body would be malformed
    // for another reason.
    const std::string multipartType = "Content-Type: multipart/form-data; boundary=x";

    // Well-formed multipart fields that would log in or register as a form are refused.
    auto login = postRaw(base + "/logout.php",
                         multipart({{"usuario", "cajero"}, {"contrasena", server_->password()}}), {multipartType});
    // Valid credentials in a multipart body still give 400, not a login.
    EXPECT_EQ(login.status, 400);
    EXPECT_EQ(login.body, "negativo");
    // A complete payroll registration sent as multipart is refused. The snapshot check below
    // confirms nothing was stored.
    EXPECT_EQ(postRaw(base + "/grabarPlanilla.php",
                      multipart({{"numeroPlanilla", "77"}, {"descripcionPlanilla", "X"},
                                 {"fechaInicialPlanilla", "2024-08-01"}, {"fechaFinalPlanilla", "2024-08-31"},
                                 {"fechaInicioPlanillaDeCaja", "2024-07-15"}, {"fechaFinPlanillaDeCaja", "2024-07-31"},
                                 {"idUsuario", "3"}, {"mes", "AGOSTO"}}),
                      {multipartType})
                  .status,
              400);
    // A form endpoint keeps the small limit whatever the body claims to be.
    for (const char* length : {"1048577", "60000000"})
        EXPECT_EQ(rawStatus(std::string("POST /logout.php HTTP/1.1\r\nHost: x\r\n"
                                        "Content-Type: multipart/form-data; boundary=x\r\nContent-Length: ")
                            + length + "\r\n\r\n"),
                  413)
            << length;

    // An upload endpoint reads only multipart bodies.
    for (const char* path : {"/uploadLazarus.php", "/uploadLazarusInsert.php", "/uploadDocumentoComunicado.php"})
        EXPECT_EQ(postRaw(base + path, "archivo=f2024000042024_1.pdf", {"Content-Type: application/x-www-form-urlencoded"})
                      .status,
                  400)
            << path;
    // Checked before the large upload below, which is expected to change the announcement data.
    EXPECT_EQ(snapshot(), before);

    // ...and still takes files beyond the form limit.
    const auto big = sessions_->upload("/uploadDocumentoComunicado.php", "1#grande.pdf", std::string(2u << 20, 'a'));
    // 2u << 20 is 2097152 bytes, above the 1048577 bytes already refused with 413 on a form
    // endpoint, yet an upload endpoint accepts it.
    EXPECT_EQ(big.status, 200);
    EXPECT_EQ(big.body, "positivo");
}

} // namespace
