// Application folders and their PDF documents: searches, upload, page insert,
// verification, annulment, the document log and the digitization report.
#include "Database.h"
#include "Files.h"
#include "HttpFront.h"
#include "Json.h"
#include "Pdf.h"
#include "Permissions.h"
#include "Roles.h"
#include "Service.h"
#include "Text.h"

#include <Poco/String.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>

namespace server {

namespace {

// The document name of a folder: "f" + student code + year + ".pdf".
std::string documentName(const std::string& kem, const std::string& year)
{
    return "f" + kem + year + ".pdf";
}

// An upload arrives as "f<code><year>_<seconds>.pdf"; gives code and year.
bool parseUploadName(const std::string& name, std::string& kem, std::string& year)
{
    static const std::regex pattern(R"(^f([0-9]{9})([0-9]{4})_[0-9]{1,20}\.pdf$)", std::regex::icase);
    std::smatch match;
    if (!std::regex_match(name, match, pattern))
        return false;
    kem = match[1];
    year = match[2];
    return true;
}

constexpr const char* kFolderColumns =
    "SELECT id, kem, student_name, ci, faculty, career, becado, year, kind, document, state, uploader, "
    "registered_date, registered_time FROM folders ";

void addFolder(JsonRows& list, Statement& st, bool withTime)
{
    list.beginRow();
    list.add("codigoFolder", st.integer(0));
    list.add("codigoKem", st.view(1));
    list.add("nombreEstudiante", st.view(2));
    list.add("ci", st.view(3));
    list.add("nombreFacultad", st.view(4));
    list.add("nombreCarrera", st.view(5));
    list.add("becado", st.view(6));
    list.add("gestion", st.view(7));
    list.add("tipo", st.view(8));
    list.add("documento", st.view(9));
    list.add("estado", st.view(10));
    list.add("idUsuario", st.view(11));
    list.add("fechaRegistrado", st.view(12));
    if (withTime)
        list.add("horaRegistrado", st.view(13));
}

Reply searchFolders(Service& service, const Request& request)
{
    const std::string* faculty = request.field("facultad");
    const std::string* kind = request.field("tipo");
    const std::string* year = request.field("gestion");
    if (!faculty || !kind || !year)
        return negativo();
    auto st = service.db().query(std::string(kFolderColumns) + "WHERE "
                                 + (*faculty == "%" ? "?1 = '%'" : "faculty = ?1")
                                 + " AND (?2 = '%' OR kind = ?2) AND (?3 = '%' OR year = ?3) "
                                   "ORDER BY faculty, student_name, id");
    st.bind(1, *faculty).bind(2, *kind).bind(3, *year);
    JsonRows list;
    while (st.step())
        addFolder(list, st, false);
    return rowsOrNegativo(list);
}

Reply searchByCode(Service& service, const Request& request)
{
    const std::string* kem = request.field("codigoKem");
    if (!kem || kem->empty())
        return negativo();
    auto st = service.db().query(std::string(kFolderColumns) + "WHERE kem = ?1 ORDER BY year DESC, id");
    st.bind(1, *kem);
    JsonRows list;
    while (st.step())
        addFolder(list, st, false);
    return rowsOrNegativo(list);
}

Reply folderFaculties(Service& service, const Request&)
{
    JsonRows list;
    auto st = service.db().query("SELECT DISTINCT faculty FROM folders ORDER BY faculty");
    while (st.step()) {
        list.beginRow();
        list.add("facultad", st.view(0));
    }
    return rows(list); // an empty list keeps the search window's faculties
}

std::string pendingPath(Service& service, const std::string& document)
{
    return service.documentsDir() + "/.pending/" + document;
}

// Keeps the uploaded PDF for the folder; it becomes the folder's document when
// the upload is recorded. A verified document is never replaced.
Reply upload(Service& service, const Request& request)
{
    if (!request.file)
        return negativo();
    std::string kem, year;
    if (!parseUploadName(request.file->fileName, kem, year))
        return negativo();
    const bool pdf = isPdf(request.file->bytes);
    Database& db = service.db();
    WriteTransaction tx(db); // holds the write lock, so no verification slips in meanwhile
    const std::string pending = pendingPath(service, documentName(kem, year));
    // The client records the document right after its upload whatever the upload
    // answered: a refused upload withdraws any earlier one still waiting, so that
    // the record finds nothing to take.
    auto refuse = [&pending] {
        std::error_code ignored;
        std::filesystem::remove(pending, ignored);
        return negativo();
    };
    if (!pdf)
        return refuse();
    {
        auto st = db.query("SELECT state FROM folders WHERE kem = ?1 AND year = ?2");
        st.bind(1, kem).bind(2, year);
        if (!st.step() || st.text(0) == "VERIFICADO")
            return refuse();
    }
    // Held aside until the upload is recorded for a user allowed to replace the document.
    if (!writeAtomically(pending, request.file->bytes))
        return refuse();
    tx.commit();
    return positivo();
}

// Appends the uploaded pages to the folder's stored document.
Reply uploadInsert(Service& service, const Request& request)
{
    if (!request.file)
        return negativo();
    std::string kem, year;
    if (!parseUploadName(request.file->fileName, kem, year))
        return negativo();
    Database& db = service.db();
    WriteTransaction tx(db);
    std::string document;
    {
        auto st = db.query("SELECT document FROM folders WHERE kem = ?1 AND year = ?2 AND state <> ''");
        st.bind(1, kem).bind(2, year);
        if (!st.step())
            return negativo();
        document = st.text(0);
    }
    if (document != documentName(kem, year))
        return negativo();
    const std::string path = service.documentsDir() + "/" + document;
    const std::optional<std::string> joined = appendPdfPages(path, request.file->bytes);
    if (!joined || !writeAtomically(path, *joined))
        return negativo();
    tx.commit();
    return positivo();
}

// Records the uploaded document on the folder: registered by the given user.
Reply recordDocument(Service& service, const Request& request)
{
    const std::string* kem = request.field("codigoKem");
    const std::string* year = request.field("gestion");
    const std::string* user = request.field("idUsuario");
    const std::string* document = request.field("documento");
    if (!kem || !year || !user || !document || user->empty() || *document != documentName(*kem, *year))
        return negativo();
    Database& db = service.db();
    WriteTransaction tx(db);
    if (!usernameHoldsRole(db, *user, kRegistrador))
        return negativo();
    const std::string stored = service.documentsDir() + "/" + *document;
    const std::string pending = pendingPath(service, *document);
    // Only an upload waiting for it is recorded: the file stored before (kept
    // after an annulment, or the registered one) is never recorded again.
    if (!std::filesystem::is_regular_file(pending))
        return negativo();
    // A new document, or the same uploader replacing a registered one.
    db.query("UPDATE folders SET document = ?3, state = 'REGISTRADO', uploader = ?4, registered_date = ?5, "
             "registered_time = ?6 WHERE kem = ?1 AND year = ?2 "
             "AND (state = '' OR (state = 'REGISTRADO' AND uploader = ?4))")
        .bind(1, *kem)
        .bind(2, *year)
        .bind(3, *document)
        .bind(4, *user)
        .bind(5, today())
        .bind(6, nowTime())
        .run();
    if (db.changes() != 1)
        return negativo();
    std::error_code error;
    std::filesystem::rename(pending, stored, error);
    if (error)
        return negativo();
    tx.commit();
    return positivo();
}

// Changes the document state of the one folder named by codigoKem (?1) and
// gestion (?2); `update` matches only the states it may change.
Reply changeFolderDocument(Service& service, const Request& request, const char* update)
{
    const std::string* kem = request.field("codigoKem");
    const std::string* year = request.field("gestion");
    if (!kem || !year)
        return negativo();
    Database& db = service.db();
    WriteTransaction tx(db);
    db.query(update).bind(1, *kem).bind(2, *year).run();
    if (db.changes() != 1)
        return negativo();
    tx.commit();
    return positivo();
}

Reply verifyDocument(Service& service, const Request& request)
{
    return changeFolderDocument(
        service, request,
        "UPDATE folders SET state = 'VERIFICADO' WHERE kem = ?1 AND year = ?2 AND state = 'REGISTRADO'");
}

// The folder goes back to having no document. The stored file is kept until a
// new upload replaces it, so an annulment loses no scanned pages.
Reply annulDocument(Service& service, const Request& request)
{
    return changeFolderDocument(service, request,
                                "UPDATE folders SET state = '', document = '', uploader = '', registered_date = '', "
                                "registered_time = '' WHERE kem = ?1 AND year = ?2 AND state <> ''");
}

Reply logDocument(Service& service, const Request& request)
{
    const std::string* user = request.field("idUsuario");
    const std::string* document = request.field("documentoAfectado");
    if (!user || !document || user->empty() || document->empty() || user->size() > 100 || document->size() > 200)
        return negativo();
    Database& db = service.db();
    WriteTransaction tx(db);
    if (!usernameHoldsRole(db, *user, kRegistrador))
        return negativo();
    db.query("INSERT INTO document_log(username, document, at) VALUES (?1, ?2, ?3)")
        .bind(1, *user)
        .bind(2, *document)
        .bind(3, today() + " " + nowTime())
        .run();
    tx.commit();
    return positivo();
}

Reply digitizationReport(Service& service, const Request& request)
{
    const std::string* user = request.field("idUsuario");
    const std::string* from = request.field("fechaInicio");
    const std::string* to = request.field("fechaFin");
    if (!user || !from || !to || !parseDate(*from) || !parseDate(*to))
        return negativo();
    auto st = service.db().query(std::string(kFolderColumns)
                                 + "WHERE uploader = ?1 AND state <> '' AND registered_date BETWEEN ?2 AND ?3 "
                                   "ORDER BY registered_date, registered_time, id");
    st.bind(1, *user).bind(2, *from).bind(3, *to);
    JsonRows list;
    while (st.step())
        addFolder(list, st, true);
    return rowsOrNegativo(list);
}

// GET of a stored document, "/folders/<name>": folders' documents and announcements' ones.
Reply storedDocument(Service& service, const Request& request)
{
    const std::string name = request.path.substr(kDocumentsPath.size());
    if (!isSafeDocumentName(name))
        return refusal(404, "Not Found");
    std::ifstream in(service.documentsDir() + "/" + name, std::ios::binary);
    if (!in)
        return refusal(404, "Not Found");
    Reply reply;
    reply.contentType = name.size() > 4 && Poco::icompare(name.substr(name.size() - 4), ".pdf") == 0
        ? "application/pdf"
        : "application/octet-stream";
    reply.body.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return reply;
}

} // namespace

void addFolderEndpoints(Router& router)
{
    router.addFiles(std::string(kDocumentsPath), storedDocument);
    router.add("/obtenerFacultadFolder.php", folderFaculties);
    router.add("/buscarFacultadTipoGestion.php", searchFolders);
    router.add("/buscarCodigoKem.php", searchByCode);
    router.addUpload("/uploadLazarus.php", upload);
    router.addUpload("/uploadLazarusInsert.php", uploadInsert);
    router.add("/actualizarCampoDocumento.php", recordDocument);
    router.add("/verificarDocumento.php", verifyDocument);
    router.add("/anularDocumento.php", annulDocument);
    router.add("/bitacoraInsertar.php", logDocument);
    router.add("/imprimirDetalleDigitalizacion.php", digitizationReport);
}

} // namespace server
