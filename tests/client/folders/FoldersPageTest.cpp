// The registrar's folder page and its two searches, driven as a user drives them: against a
// capture server for the exact bytes and the answers the service may give, and against a
// private reference service with the "test" data set for a whole upload.

#include "backend/PostForm.h"
#include "backend/Settings.h"
#include "backend/Transport.h"
#include "folders/TFormBuscarCodigoKems.h"
#include "folders/TFormBuscarFacultadTipoGestion.h"
#include "folders/TabSheetDigitalizacion.h"
#include "rows/DataGrid.h"
#include "rows/RowSet.h"
#include "server_fixture/ServerFixture.h"
#include "support/CaptureServer.h"
#include "support/ScriptedDialogs.h"
#include "support/ServiceTest.h"
#include "support/Widgets.h"
#include "support/SignIn.h"
#include "ui/LoginState.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Drives the registrar's folder page through its grid actions, its filter and its two search
// windows. The helpers read captured raw HTTP requests, taking the path from the request line and
// the body after the blank line; they also build one-row folder answers and small PDF files, and
// count PDF pages with pdfinfo. The Page fixture empties the temporal folder and resets the login
// state around each test, loads rows through the code search window, and clicks grid cells by
// emitting cellClicked with a column name. Capture-server replies are queued in order before the
// action that consumes them. The row-loading search is itself one captured request, so expected
// request counts start at 1.
const QString kExito = u"Los datos se procesaron exitosamente"_s;

QByteArray bodyOf(const QByteArray& request)
{
    // Everything after the first CRLF CRLF, which ends the headers.
    return request.mid(request.indexOf("\r\n\r\n") + 4);
}

QByteArray pathOf(const QByteArray& request)
{
    // In a request line such as "POST /path HTTP/1.1" the second space-separated field is the
    // path; value gives an empty array when it is missing.
    return request.split(' ').value(1);
}

// A one-row folder answer in the service's form.
QByteArray folder(const char* estado, const char* documento, const char* idUsuario,
                  const char* codigoKem = "202400004", const char* gestion = "2024")
{
    // The default code and year give the document name "f" + codigoKem + gestion + ".pdf", which
    // here is f2024000042024.pdf as seen in the tests; the arguments are pasted into the JSON as
    // raw text.
    return QByteArray(R"({"codigoFolder":"4","codigoKem":")") + codigoKem + R"(","nombreEstudiante":"ANA PEREZ",)"
           R"("ci":"6000004","nombreFacultad":"FACULTAD DE INGENIERIA","nombreCarrera":"SISTEMAS","becado":"SI",)"
           R"("gestion":")" + gestion + R"(","tipo":"RENOVANTE","documento":")" + documento
           + R"(","estado":")" + estado + R"(","idUsuario":")" + idUsuario + R"(","fechaRegistrado":"2024-03-01"})";
}

QString pdfFile(const QString& path, const QString& text)
{
    // One A4 page with the text drawn at (100, 100); the path is returned so a call can name the
    // file and create it at once.
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    QPainter painter(&writer);
    painter.drawText(100, 100, text);
    painter.end();
    return path;
}

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    // Returns an empty array when the file cannot be opened, so a removed file never compares
    // equal to real content.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

int pagesOf(const QString& pdf)
{
    QProcess info;
    info.start(u"pdfinfo"_s, {pdf});
    info.waitForFinished();
    // Reads the "Pages:" line of pdfinfo's output; -1 means no such line was found.
    for (const QByteArray& line : info.readAllStandardOutput().split('\n'))
        if (line.startsWith("Pages:"))
            return line.mid(6).trimmed().toInt();
    return -1;
}

QStringList temporalFiles()
{
    // File names only, without subfolders, in the temporal folder.
    return QDir(temporalFolder()).entryList(QDir::Files);
}

class Page : public ::testing::Test {
protected:
    void SetUp() override
    {
        initTransport();
        // Removes and recreates the temporal folder, so each test starts with it empty.
        QDir(temporalFolder()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(temporalFolder()));
        loginState() = LoginState{};
    }
    void TearDown() override
    {
        QDir(temporalFolder()).removeRecursively();
        loginState() = LoginState{};
    }
    // Sets the user and profiles directly, without signing in; the default profile is REGISTRADOR
    // only.
    void user(const QString& name, QStringList perfiles = {u"REGISTRADOR"_s})
    {
        loginState().Usuario = name;
        loginState().Perfiles = std::move(perfiles);
    }
    // Loads the rows of answer through the code search.
    void loadRows(CaptureServer& capture, const QByteArray& answer)
    {
        // Consumes one queued reply and adds one captured request, the one every request count
        // below starts from.
        capture.reply(CaptureServer::response("200 OK", answer));
        auto* box = child<QLineEdit>(&FormBuscarCodigoKems(), "EditCodigoKem");
        box->setText(u"202400004"_s);
        BuscarPorCodigoKems(box);
    }
    void click(const QString& action)
    {
        // Emits the grid's signal as a real click would, naming the column of the current row.
        Q_EMIT child<DataGrid>(&digitalizacionPage(), "DBGrid1")->cellClicked(action);
    }
    RowSet& rows() { return digitalizacionPage().MemDataset1; }

    ScriptedDialogs dialogs;
    FreshWindows windows;
    QTemporaryDir dir;
};

// Row state x uploader x user x action: the messages in order, whether a request went out,
// and the row's estado/idUsuario after. The service accepts whatever is sent.
TEST_F(Page, PermissionTable)
{
    struct Case {
        const char* estado;
        const char* uploader;
        QStringList perfiles;
        QString action;
        bool confirm;
        QStringList messages;
        QByteArray path;          // the request sent, empty for none
        QString estadoAfter;
        QString idUsuarioAfter;
    };
    const QStringList reg{u"REGISTRADOR"_s};
    const QStringList admin{u"REGISTRADOR"_s, u"ADMINISTRADOR"_s};
    const QString otro = u"El documento esta siendo procesado por otro usuario"_s;
    const QString ya = u"El documento ya esta verificado"_s;
    const QString verif = u"El documento ya esta VERIFICADO!!!"_s;
    const QString noHay = u"No hay documeto digital!!!."_s;
    const QString deOtro = u"El documento está registrado por otro usuario"_s;
    // The question ends with the signed-in user's name.
    const QString ask = u"Esta seguro que desea eliminar!!!registrador_con_nombre_largo"_s;
    // Each case loads one row, clicks one action, then checks the messages, at most one action
    // request, and the row's estado and idUsuario afterwards.
    const Case cases[] = {
        {"", "", reg, u"ver"_s, true, {u"No se tiene documento para mostrar!!!!"_s}, {}, u""_s, u""_s},
        {"REGISTRADO", "otro", reg, u"subir"_s, true, {deOtro}, {}, u"REGISTRADO"_s, u"otro"_s},
        {"VERIFICADO", "yo", reg, u"subir"_s, true, {verif}, {}, u"VERIFICADO"_s, u"yo"_s},
        {"REGISTRADO", "otro", reg, u"verificar"_s, true, {otro}, {}, u"REGISTRADO"_s, u"otro"_s},
        {"VERIFICADO", "otro", reg, u"verificar"_s, true, {ya, otro}, {}, u"VERIFICADO"_s, u"otro"_s},
        {"VERIFICADO", "yo", reg, u"verificar"_s, true, {ya}, {}, u"VERIFICADO"_s, u"yo"_s},
        {"REGISTRADO", "yo", reg, u"verificar"_s, true, {kExito}, "/verificarDocumento.php", u"VERIFICADO"_s,
         u"yo"_s},
        {"", "", admin, u"anular"_s, true, {}, {}, u""_s, u""_s},
        {"VERIFICADO", "otro", reg, u"anular"_s, true, {u"No esta autorizado para anular registros!!"_s}, {},
         u"VERIFICADO"_s, u"otro"_s},
        {"VERIFICADO", "otro", admin, u"anular"_s, false, {}, {}, u"VERIFICADO"_s, u"otro"_s},
        {"VERIFICADO", "otro", admin, u"anular"_s, true, {kExito}, "/anularDocumento.php", u""_s, u""_s},
        {"REGISTRADO", "otro", reg, u"Insertar"_s, true, {deOtro}, {}, u"REGISTRADO"_s, u"otro"_s},
        {"VERIFICADO", "otro", reg, u"Insertar"_s, true, {noHay}, {}, u"VERIFICADO"_s, u"otro"_s},
        {"", "", reg, u"Insertar"_s, true, {noHay}, {}, u""_s, u""_s},
        {"REGISTRADO", "yo", reg, u"Insertar"_s, false, {}, {}, u"REGISTRADO"_s, u"yo"_s},
        {"REGISTRADO", "yo", reg, u"nombreEstudiante"_s, true, {}, {}, u"REGISTRADO"_s, u"yo"_s},
    };
    // A user name longer than 10 bytes is kept whole, so "yo" is that user.
    const QString yo = u"registrador_con_nombre_largo"_s;
    // Each case has its own capture server, so its request list holds only this case's search and
    // action.
    for (const Case& c : cases) {
        SCOPED_TRACE((c.action + u' ' + QString::fromLatin1(c.estado) + u' ' + QString::fromLatin1(c.uploader)
                      + u' ' + c.perfiles.join(u','))
                         .toStdString());
        CaptureServer capture;
        settings().serverBaseUrl = capture.baseUrl();
        // "yo" stands for the long user name, so the row's uploader equals the signed-in user.
        const QByteArray uploader = c.uploader == std::string_view("yo") ? yo.toUtf8() : QByteArray(c.uploader);
        // A row has a document name only when it has a state.
        const QByteArray documento = *c.estado ? "f2024000042024.pdf" : "";
        loadRows(capture, '[' + folder(c.estado, documento.constData(), uploader.constData()) + ']');
        ASSERT_EQ(rows().rowCount(), 1);
        // The user is set after the rows are loaded, so the profiles take effect only for the
        // click.
        user(yo, c.perfiles);
        // Clearing the log leaves only the messages the click produced.
        dialogs.log.clear();
        // One answer per case; a false one means the user declines the confirmation.
        dialogs.confirmAnswers = {c.confirm};
        capture.reply(CaptureServer::response("200 OK", "ok"));
        click(c.action);
        EXPECT_EQ(dialogs.messages(), c.messages);
        // Annulling a row that has a state asks exactly one question, which ends with the user's
        // name.
        if (c.action == u"anular"_s && *c.estado) {
            EXPECT_EQ(dialogs.questions(), QStringList{ask});
        }
        const auto sent = capture.requests();
        // One request is only the search; two mean the action sent its own request to c.path.
        ASSERT_EQ(sent.size(), c.path.isEmpty() ? 1u : 2u);
        if (!c.path.isEmpty()) {
            EXPECT_EQ(pathOf(sent[1]), c.path);
        }
        // text with a column name reads the current row, the only row loaded.
        EXPECT_EQ(rows().text(u"estado"), c.estadoAfter);
        EXPECT_EQ(rows().text(u"idUsuario"), c.idUsuarioAfter == u"yo"_s ? yo : c.idUsuarioAfter);
    }
}

// The upload's exact multipart header and record body; the copy is gone and the chosen file
// removed only after both were accepted.
TEST_F(Page, UploadBytesAndFiles)
{
    CaptureServer capture;
    settings().serverBaseUrl = capture.baseUrl();
    // The row has no state, document or uploader, so "subir" is allowed.
    loadRows(capture, '[' + folder("", "", "") + ']');
    user(u"reg10"_s);
    const QString chosen = dir.filePath(u"escaneo.pdf"_s);
    {
        QFile f(chosen);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4\n% folder\n%%EOF\n");
    }
    dialogs.openFileAnswers = {chosen};
    // The seconds in the uploaded file name must fall between this reading and the one after the
    // click.
    const qint64 before = localSecondsAsUtc();
    // The upload is answered first and the record update second, in the order the page sends them.
    capture.reply(CaptureServer::response("200 OK", "subido"));
    capture.reply(CaptureServer::response("200 OK", "actualizado"));
    click(u"subir"_s);
    const qint64 after = localSecondsAsUtc();
    EXPECT_EQ(dialogs.messages(), QStringList{kExito});
    const auto sent = capture.requests();
    // The search, the upload and the record update.
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(pathOf(sent[1]), "/uploadLazarus.php");
    const QByteArray upload = bodyOf(sent[1]);
    // The upload's file name is "f2024000042024_<seconds>.pdf"; the seconds are cut at the first
    // dot after the header.
    const QByteArray header = "Content-Disposition: form-data; name=\"archivo\"; filename=\"f2024000042024_";
    const qsizetype at = upload.indexOf(header);
    ASSERT_GE(at, 0) << upload.toStdString();
    const QByteArray secs = upload.mid(at + header.size()).split('.').value(0);
    EXPECT_TRUE(upload.mid(at + header.size() + secs.size()).startsWith(".pdf\"\r\n"));
    EXPECT_GE(secs.toLongLong(), before);
    EXPECT_LE(secs.toLongLong(), after);
    EXPECT_TRUE(upload.contains("%PDF-1.4\n% folder\n%%EOF\n"));
    EXPECT_EQ(pathOf(sent[2]), "/actualizarCampoDocumento.php");
    // The record gets the document name without the seconds suffix.
    EXPECT_EQ(bodyOf(sent[2]), "codigoKem=202400004&gestion=2024&idUsuario=reg10&documento=f2024000042024.pdf");
    EXPECT_EQ(rows().text(u"documento"), u"f2024000042024.pdf"_s);
    EXPECT_EQ(rows().text(u"estado"), u"REGISTRADO"_s);
    EXPECT_EQ(rows().text(u"idUsuario"), u"reg10"_s);
    // The chosen file is removed and no copy stays once both requests were accepted.
    EXPECT_FALSE(QFile::exists(chosen));
    EXPECT_TRUE(temporalFiles().isEmpty());
}

// Failed uploads: the chosen file stays where it was, byte for byte, and no copy remains.
TEST_F(Page, FailedUploadsKeepTheChosenFile)
{
    struct Case {
        const char* name;
        bool cancel;
        bool stopped;
        QByteArray uploadAnswer;
        QByteArray recordAnswer;
        int requests;             // after the search
        bool errorBox;            // the general error handler
        QStringList messages;
    };
    const QString rechazo = u"La operación fue rechazada por el servidor!!!"_s;
    const Case cases[] = {
        {"dialog cancelled", true, false, {}, {}, 0, false, {}},
        {"service stopped", false, true, {}, {}, 0, true, {}},
        {"not a pdf", false, false, "negativo", {}, 1, false, {rechazo}},
        {"record refused", false, false, "ok", "negativo", 2, false, {rechazo}},
        {"bad folder data", false, false, {}, {}, 0, false, {}},
    };
    // The explicit length of 27 keeps the embedded NUL and the bytes after it: 9 + 11 + 1 + 5 + 1.
    const QByteArray content("%PDF-1.4\nnot touched\0bytes\n", 27);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The bad-data case gives the row a code that holds "/../".
        const bool badData = std::string_view(c.name) == "bad folder data";
        CaptureServer capture;
        settings().serverBaseUrl = capture.baseUrl();
        loadRows(capture, '[' + folder("", "", "", badData ? "20240/../" : "202400004") + ']');
        user(u"reg10"_s);
        const QString chosen = dir.filePath(u"mi archivo.pdf"_s);
        // Removes the previous case's file before writing it again.
        QFile::remove(chosen);
        {
            QFile f(chosen);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        dialogs.log.clear();
        // A null string is how the scripted open-file dialog reports a cancel.
        dialogs.openFileAnswers = {c.cancel ? QString() : chosen};
        if (c.stopped)
            settings().serverBaseUrl = u"http://127.0.0.1:"_s + QString::number(CaptureServer::closedPort());
        // isNull separates a reply left out from a reply with an empty body; only the replies
        // given are queued.
        if (!c.uploadAnswer.isNull())
            capture.reply(CaptureServer::response("200 OK", c.uploadAnswer));
        if (!c.recordAnswer.isNull())
            capture.reply(CaptureServer::response("200 OK", c.recordAnswer));
        click(u"subir"_s);
        EXPECT_EQ(bytesOf(chosen), content);
        EXPECT_TRUE(temporalFiles().isEmpty()) << temporalFiles().join(u' ').toStdString();
        // The search plus the requests this case expects after it.
        EXPECT_EQ(capture.requests().size(), size_t(1 + c.requests));
        EXPECT_EQ(dialogs.errors().size(), c.errorBox ? 1 : 0);
        if (badData) {
            // For bad data only the count of messages is checked, not their text.
            EXPECT_EQ(dialogs.messages().size(), 1);
        } else {
            EXPECT_EQ(dialogs.messages(), c.messages);
        }
        EXPECT_EQ(rows().text(u"estado"), u""_s);
        // The open-file dialog is shown in every case except bad data.
        EXPECT_EQ(dialogs.texts(ScriptedDialogs::Shown::OpenFile).size(), badData ? 0 : 1);
    }
}

// The filter on the grid's current column, case kept, "%" only as the whole text, and in
// force over the rows of a later search.
TEST_F(Page, FilterAcrossSearches)
{
    CaptureServer capture;
    settings().serverBaseUrl = capture.baseUrl();
    TabSheetDigitalizacion& page = digitalizacionPage();
    // "ANA ROJAS", "ana rios" and "LUIS AN%" test case, substring and a literal "%".
    const QByteArray three = R"([{"nombreEstudiante":"ANA ROJAS","codigoKem":"202400001"},)"
                             R"({"nombreEstudiante":"ana rios","codigoKem":"202400002"},)"
                             R"({"nombreEstudiante":"LUIS AN%","codigoKem":"202400003"}])";
    loadRows(capture, three);
    ASSERT_EQ(rows().rowCount(), 3);
    auto* grid = child<DataGrid>(&page, "DBGrid1");
    auto* edit = child<QLineEdit>(&page, "Edit4");
    // Makes the column whose header matches the current one, so the filter acts on it.
    auto column = [&](const char16_t* name) {
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            if (grid->model()->headerData(c, Qt::Horizontal).toString() == QString::fromUtf16(name))
                grid->setCurrentIndex(grid->model()->index(0, c));
    };
    // An empty filter text only shows a message.
    page.Button1Click();
    EXPECT_EQ(dialogs.messages(), QStringList{u"Por favor introducir datos para la busqueda!!"_s});

    column(u"nombreEstudiante");
    ASSERT_EQ(grid->selectedField(), u"nombreEstudiante"_s);
    edit->setText(u"ANA"_s);
    page.Button1Click();
    // "ANA" matches only "ANA ROJAS": case is kept, so "ana rios" does not match.
    EXPECT_EQ(rows().visibleCount(), 1);
    edit->setText(u"AN%"_s);
    page.Button1Click();
    EXPECT_EQ(rows().visibleCount(), 1);
    // "%" inside a longer text is an ordinary character, so only "LUIS AN%" contains "AN%".
    EXPECT_EQ(rows().text(rows().visibleRow(0), rows().columnIndex(u"codigoKem")), u"202400003"_s);

    // A new search shows only its rows that pass.
    edit->setText(u"ana"_s);
    page.Button1Click();
    // The rows are reloaded while the "ana" filter holds, so only "ana rios" stays visible among
    // the three new rows.
    loadRows(capture, three);
    EXPECT_EQ(rows().rowCount(), 3);
    EXPECT_EQ(rows().visibleCount(), 1);

    column(u"gestion");
    page.Button1Click();
    EXPECT_EQ(rows().visibleCount(), 3);
    column(u"nombreEstudiante");
    edit->setText(u"%"_s);
    // "%" as the whole text removes the filter, so all rows show and isFiltered is false.
    page.Button1Click();
    EXPECT_FALSE(rows().isFiltered());
    EXPECT_EQ(rows().visibleCount(), 3);
}

// Each search over the answers the service may give: rows, Nro, window open or closed, messages.
TEST_F(Page, SearchOutcomes)
{
    // Two rows are loaded before each case; a search that keeps them leaves the count at 2.
    const QByteArray two = '[' + folder("", "", "") + ',' + folder("REGISTRADO", "f2024000012024.pdf", "registrador",
                                                                   "202400001") + ']';
    // A row with a key no column uses, and rows with only a code, still give three rows.
    const QByteArray three = R"([{"codigoKem":"1","otro":"x"},{"codigoKem":"2"},{"codigoKem":"3"}])";
    const QString sinDatos = u"No se tienen datos de la consulta!!!"_s;
    struct Case {
        const char* search;
        QByteArray answer;
        int rows;            // folder rows after (two loaded before)
        bool closed;
        // A single "*" means one message of any text.
        QStringList messages;
    };
    // The folder search stays silent on "negativo" and empty answers, while the code search shows
    // sinDatos for both; "[]" is silent for both, and a non-JSON answer keeps the window open with
    // one message.
    const Case cases[] = {
        {"folder", three, 3, true, {}},
        {"folder", "negativo", 2, true, {}},
        {"folder", "", 2, true, {}},
        {"folder", "[]", 2, true, {}},
        {"folder", "<html>", 2, false, {u"*"_s}},
        {"code", three, 3, true, {}},
        {"code", "negativo", 2, true, {sinDatos}},
        {"code", "", 2, true, {sinDatos}},
        {"code", "[]", 2, true, {}},
        {"code", "<html>", 2, false, {u"*"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.search) + " " + c.answer.toStdString());
        // New windows per case, so each search window opens from its initial state.
        FreshWindows fresh;
        CaptureServer capture;
        settings().serverBaseUrl = capture.baseUrl();
        loadRows(capture, two);
        ASSERT_EQ(rows().rowCount(), 2);
        // The JSON key nombreCarrera reaches the column NombreCarrera.
        EXPECT_EQ(rows().text(0, rows().columnIndex(u"NombreCarrera")), u"SISTEMAS"_s);
        dialogs.log.clear();
        QDialog* window = nullptr;
        if (std::string_view(c.search) == "folder") {
            TFormBuscarFacultadTipoGestion& search = FormBuscarFacultadTipoGestion();
            // Mode 1 is the folder search; mode 2, used later, fills a holder list.
            search.Estado = 1;
            window = &search;
            // The faculty list is fetched when the window opens, so its reply must be queued
            // first.
            capture.reply(CaptureServer::response("200 OK", "[]"));   // the faculty list
            search.open();
            capture.reply(CaptureServer::response("200 OK", c.answer));
            // the year typed and confirmed with Enter, as with "Aceptar"
            auto* year = child<QLineEdit>(&search, "EditGestion");
            year->setText(u"2024"_s);
            QTest::keyClick(year, Qt::Key_Return);
            // %25 is the URL encoding of "%", the faculty sent when none is chosen in this window.
            EXPECT_EQ(bodyOf(capture.lastRequest()), "facultad=%25&tipo=NUEVO&gestion=2024");
        } else {
            TFormBuscarCodigoKems& search = FormBuscarCodigoKems();
            window = &search;
            search.open();
            capture.reply(CaptureServer::response("200 OK", c.answer));
            auto* box = child<QLineEdit>(&search, "EditCodigoKem");
            box->setText(u"202400004"_s);
            QTest::keyClick(box, Qt::Key_Return);
            EXPECT_EQ(bodyOf(capture.lastRequest()), "codigoKem=202400004");
        }
        EXPECT_EQ(rows().rowCount(), c.rows);
        // A new three-row load numbers Nro from 1 to 3.
        if (c.rows == 3) {
            for (int r = 0; r < 3; ++r)
                EXPECT_EQ(rows().text(r, rows().columnIndex(u"Nro")), QString::number(r + 1));
        }
        EXPECT_EQ(window->isVisible(), !c.closed);
        const QStringList shown = dialogs.messages();
        // The count is checked first; the texts are compared only when they are not "*".
        ASSERT_EQ(shown.size(), c.messages.size());
        if (!c.messages.isEmpty() && c.messages[0] != u"*"_s) {
            EXPECT_EQ(shown, c.messages);
        }
        // Hidden so the next case starts with no window shown.
        window->hide();
    }

    // Fewer than 9 digits and an empty year send nothing.
    CaptureServer capture;
    settings().serverBaseUrl = capture.baseUrl();
    dialogs.log.clear();
    auto* box = child<QLineEdit>(&FormBuscarCodigoKems(), "EditCodigoKem");
    // Eight digits are one too few, so the code search refuses with a message.
    box->setText(u"20240000"_s);
    BuscarPorCodigoKems(box);
    TFormBuscarFacultadTipoGestion& search = FormBuscarFacultadTipoGestion();
    child<QLineEdit>(&search, "EditGestion")->clear();
    search.SpeedButton1Click();
    EXPECT_EQ(dialogs.messages(), (QStringList{u"El codigo kem no puede tener menos de 9 digitos!!!"_s,
                                               u"Por favor introducir datos en gestion!!!"_s}));
    // Neither refusal sends a request.
    EXPECT_TRUE(capture.requests().empty());
}

// The faculty list: reloaded on each showing from the mode's endpoint, nothing selected
// after it, so "Aceptar" sends an empty faculty; the holder mode fills its target and stays
// open on "negativo".
TEST_F(Page, FacultyListAndHolderMode)
{
    CaptureServer capture;
    settings().serverBaseUrl = capture.baseUrl();
    TFormBuscarFacultadTipoGestion& search = FormBuscarFacultadTipoGestion();
    // The holder list the search fills in mode 2; each column is text, width 50.
    RowSet holders;
    for (const char* name : {"numero", "id", "facultad", "estadoPostulacion", "kem", "nombreCompleto", "ci", "celular",
                             "telefono", "modalidad", "renovante", "cuenta", "forma", "operacion", "fechaInicial",
                             "fechaFinal", "carrera", "gestion", "glosa"})
        holders.addTextColumn(QString::fromLatin1(name), 50);
    search.setHoldersTarget(&holders);
    search.Estado = 2;
    // The entry without "facultad" is skipped, so the box holds MEDICINA, DERECHO and "%" last.
    capture.reply(CaptureServer::response("200 OK", R"([{"facultad":"MEDICINA"},{"otro":"x"},{"facultad":"DERECHO"}])"));
    search.show();
    auto* facultad = child<QComboBox>(&search, "ComboBoxFacultad");
    EXPECT_EQ(pathOf(capture.lastRequest()), "/obtenerFacultadGestor.php");
    ASSERT_EQ(facultad->count(), 3);
    EXPECT_EQ(facultad->itemText(2), u"%"_s);
    EXPECT_EQ(facultad->currentText(), u""_s);
    child<QLineEdit>(&search, "EditGestion")->setText(u"2024"_s);
    capture.reply(CaptureServer::response("200 OK", "negativo"));
    search.SpeedButton1Click();
    // With nothing selected after the reload, the faculty is sent empty rather than "%".
    EXPECT_EQ(bodyOf(capture.lastRequest()), "facultad=&tipo=NUEVO&gestion=2024");
    // "negativo" keeps the holder search open and shows no message.
    EXPECT_TRUE(search.isVisible());
    EXPECT_TRUE(dialogs.log.empty());
    // "zzz" matches no holder column, and the second row has only an id.
    capture.reply(CaptureServer::response("200 OK", R"([{"id":"7","kem":"202400007","zzz":"1"},{"id":"8"}])"));
    search.SpeedButton1Click();
    EXPECT_EQ(pathOf(capture.lastRequest()), "/gestionadorBuscarFacultadTipoGestion.php");
    ASSERT_EQ(holders.rowCount(), 2);
    // numero counts rows from 1, so the second row holds "2".
    EXPECT_EQ(holders.text(1, holders.columnIndex(u"numero")), u"2"_s);
    EXPECT_EQ(holders.text(0, holders.columnIndex(u"kem")), u"202400007"_s);
    EXPECT_FALSE(search.isVisible());

    // Folder mode asks the folder list; an answer that is no JSON keeps the list.
    search.Estado = 1;
    capture.reply(CaptureServer::response("200 OK", "<html>"));
    search.show();
    // Each showing fetches the list again, here from the folder endpoint.
    EXPECT_EQ(pathOf(capture.lastRequest()), "/obtenerFacultadFolder.php");
    EXPECT_EQ(dialogs.messages(), QStringList{u"Se produjo un error al obtener datos del servidor!!"_s});
    // A non-JSON answer shows one message and leaves the three earlier items.
    EXPECT_EQ(facultad->count(), 3);
    search.hide();
    // An empty list keeps the box too, silently; a number is a faculty like any text.
    capture.reply(CaptureServer::response("200 OK", "[]"));
    search.show();
    // An empty list keeps the box as it was and shows no new message.
    EXPECT_EQ(facultad->count(), 3);
    EXPECT_EQ(dialogs.messages().size(), 1);
    search.hide();
    capture.reply(CaptureServer::response("200 OK", R"([{"facultad":7}])"));
    search.show();
    // The number 7 becomes the item "7", followed by "%".
    ASSERT_EQ(facultad->count(), 2);
    EXPECT_EQ(facultad->itemText(0), u"7"_s);
    search.hide();
}

// A whole upload against the reference service: the stored document is the chosen file,
// the chosen file is gone and nothing stays in the temporal folder; then Insertar appends
// the pages of a one-page PDF and keeps its copy.
TEST_F(Page, UploadAndInsertAgainstTheService)
{
    ServerFixture server;
    useService(server);
    // The files pass through the work folder's "temporal", made on the first upload.
    struct WorkFolder {
        QString kept = settings().workFolder;
        ~WorkFolder() { settings().workFolder = kept; }
    } restore;
    // The trailing slash is kept as part of the folder path.
    settings().workFolder = dir.filePath(u"trabajo"_s) + u'/';
    // The temporal folder does not exist before the first upload.
    ASSERT_FALSE(QFileInfo::exists(temporalFolder()));
    signIn(u"reg10"_s);
    auto* box = child<QLineEdit>(&FormBuscarCodigoKems(), "EditCodigoKem");
    box->setText(u"202400004"_s);
    BuscarPorCodigoKems(box);
    ASSERT_EQ(rows().rowCount(), 1);
    // Code 202400004 has no state in the data set before the upload.
    ASSERT_EQ(rows().text(u"estado"), u""_s);

    const QString chosen = pdfFile(dir.filePath(u"folder.pdf"_s), u"primera hoja"_s);
    const QByteArray content = bytesOf(chosen);
    dialogs.openFileAnswers = {chosen};
    click(u"subir"_s);
    EXPECT_EQ(dialogs.messages(), QStringList{kExito});
    // The service stores the document under its documents folder as f2024000042024.pdf.
    const QString stored = QString::fromStdString(server.documentsDir()) + u"/f2024000042024.pdf"_s;
    EXPECT_EQ(bytesOf(stored), content);
    EXPECT_FALSE(QFile::exists(chosen));
    EXPECT_TRUE(QFileInfo(temporalFolder()).isDir());
    EXPECT_TRUE(temporalFiles().isEmpty());
    EXPECT_EQ(rows().text(u"idUsuario"), u"reg10"_s);

    // The service's own rows agree.
    BuscarPorCodigoKems(box);
    EXPECT_EQ(rows().text(u"estado"), u"REGISTRADO"_s);
    EXPECT_EQ(rows().text(u"documento"), u"f2024000042024.pdf"_s);

    const QString extra = pdfFile(dir.filePath(u"extra.pdf"_s), u"segunda hoja"_s);
    dialogs.log.clear();
    // The confirmation answer for "Insertar".
    dialogs.confirmAnswers = {true};
    dialogs.openFileAnswers = {extra};
    click(u"Insertar"_s);
    EXPECT_EQ(dialogs.messages(), QStringList{kExito});
    EXPECT_FALSE(QFile::exists(extra));
    // After Insertar one copy stays in the temporal folder.
    EXPECT_EQ(temporalFiles().size(), 1);
    const QByteArray appended = bytesOf(stored);
    EXPECT_NE(appended, content);
    // The stored document now has the first page and the appended one.
    EXPECT_EQ(pagesOf(stored), 2);

    // Another registrar may not replace it, and is told whose it is.
    user(u"registrador"_s);
    dialogs.log.clear();
    click(u"subir"_s);
    EXPECT_EQ(dialogs.messages(), QStringList{u"El documento está registrado por otro usuario"_s});
}

} // namespace
