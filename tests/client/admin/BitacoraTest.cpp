// The audit trail window, opened from the administration menu: searches against a private
// reference service (newest first, one user, a range of days), what it does with a reversed
// range, with no rows and with a failed request, and its print, checked on an answer of a
// capture server so that the layout can be compared line by line.

#include "admin/TFormAdministracion.h"
#include "admin/TFormBitacora.h"
#include "backend/PostForm.h"
#include "backend/Settings.h"
#include "backend/Transport.h"
#include "report/Document.h"
#include "rows/DataGrid.h"
#include "server_fixture/ServerFixture.h"
#include "support/CaptureServer.h"
#include "support/ReportChecks.h"
#include "support/ScriptedDialogs.h"
#include "support/SignIn.h"
#include "support/ServiceTest.h"
#include "support/Widgets.h"
#include "ui/DatePicker.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <variant>

using namespace Qt::StringLiterals;

namespace {

const QString kSinDatos = u"No se tienen datos de la consulta!!!"_s;
const QString kRangoInvertido = u"La fecha Desde no puede ser posterior a la fecha Hasta!!!"_s;
const QString kNadaQueImprimir = u"No se tienen datos para imprimir!!!"_s;

// The rows the grid shows, one line each: the cells under the given titles, joined by " | ".
QStringList shownRows(const DataGrid* grid, const QStringList& titles)
{
    const QAbstractItemModel* model = grid->model();
    std::vector<int> columns;
    for (const QString& title : titles) {
        int found = -1;
        for (int c = 0; c < model->columnCount(); ++c)
            if (model->headerData(c, Qt::Horizontal).toString() == title)
                found = c;
        EXPECT_GE(found, 0) << title.toStdString();
        columns.push_back(found);
    }
    QStringList out;
    for (int r = 0; r < model->rowCount(); ++r) {
        QStringList cells;
        for (int c : columns)
            cells << model->index(r, c).data().toString();
        out << cells.join(u" | "_s);
    }
    return out;
}

// The same as one text, a line a row, as a failure prints it.
std::string rowsText(const DataGrid* grid, const QStringList& titles)
{
    return shownRows(grid, titles).join(u'\n').toStdString();
}

const QStringList kWho{u"Usuario"_s, u"Operación"_s, u"Datos"_s, u"Resultado"_s};

// Searches as a user does: the two dates, the user name, then "Buscar" or Enter in the name.
void search(TFormBitacora& window, QDate desde, QDate hasta, const QString& usuario, bool byEnter = false)
{
    child<DatePicker>(&window, "DateTimePicker1")->setDate(desde);
    child<DatePicker>(&window, "DateTimePicker2")->setDate(hasta);
    QLineEdit* edit = child<QLineEdit>(&window, "Edit1");
    edit->setText(usuario);
    if (byEnter)
        QTest::keyClick(edit, Qt::Key_Return);
    else
        QTest::mouseClick(child<QPushButton>(&window, "Button1"), Qt::LeftButton);
}

class BitacoraService : public ServiceTest {
protected:
    void SetUp() override
    {
        initTransport();
        forgetCookies();
    }
    void TearDown() override { forgetCookies(); }

    // A login of its own, as after a logout: the login row names no session user.
    void freshSignIn(const QString& user)
    {
        forgetCookies();
        signIn(user);
    }

    // The window as the administration menu opens it, left shown for the test to drive.
    TFormBitacora& openFromMenu()
    {
        QString caption;
        dialogs.modalScripts.push_back([&](QDialog* w) {
            caption = w->windowTitle();
            return int(QDialog::Rejected);
        });
        child<QAction>(&FormAdministracion(), "Bitacora")->trigger();
        EXPECT_EQ(dialogs.texts(ScriptedDialogs::Shown::Modal), QStringList{u"TFormBitacora"_s});
        EXPECT_EQ(caption, u"Bitácora"_s);
        TFormBitacora& window = FormBitacora();
        window.show();
        return window;
    }
};

TEST_F(BitacoraService, TheMenuOpensTheTrailNewestFirstByRangeAndUser)
{
    // A first day: the registrar is refused the trail, the administrator adds a role.
    freshSignIn(u"registrador"_s);
    EXPECT_THROW(PostForm(u"/detalleBitacora.php"_s, {u"fechaInicio=2024-01-01"_s, u"fechaFin=2024-01-31"_s}),
                 ServiceRefused);
    freshSignIn(u"admin"_s);
    PostForm(u"/grabarRolNuevo.php"_s, {u"descripcionRol=AUDITOR"_s});
    // Two days later the administrator adds another.
    server.advanceClock(2 * 24 * 3600);
    freshSignIn(u"admin"_s);
    PostForm(u"/grabarRolNuevo.php"_s, {u"descripcionRol=REVISOR"_s});

    TFormBitacora& window = openFromMenu();
    const QDate today = QDate::currentDate();
    EXPECT_EQ(child<DatePicker>(&window, "DateTimePicker1")->date(), QDate(today.year(), today.month(), 1));
    EXPECT_EQ(child<DatePicker>(&window, "DateTimePicker2")->date(), today);

    const DataGrid* grid = child<DataGrid>(&window, "DBGrid1");
    search(window, today.addDays(-1), today.addDays(4), {});
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(u'|').toStdString();
    EXPECT_EQ(rowsText(grid, kWho),
              "admin | /grabarRolNuevo.php | descripcionRol=REVISOR | positivo\n"
              "admin | /logout.php | usuario=admin | positivo\n"
              "admin | /grabarRolNuevo.php | descripcionRol=AUDITOR | positivo\n"
              "admin | /logout.php | usuario=admin | positivo\n"
              "registrador | /detalleBitacora.php | fechaFin=2024-01-31; fechaInicio=2024-01-01 | 403\n"
              "registrador | /logout.php | usuario=registrador | positivo");
    EXPECT_EQ(child<QLabel>(&window, "Label4")->text(), u"6 registros"_s);
    EXPECT_EQ(window.MemDataset1.currentRow(), 0);   // the list opens at its newest row
    const QStringList fechas = shownRows(grid, {u"Fecha"_s});
    const QStringList direcciones = shownRows(grid, {u"Dirección"_s});
    EXPECT_EQ(direcciones.value(0), u"127.0.0.1"_s);
    const QDate first = QDate::fromString(fechas.value(5).left(10), u"yyyy-MM-dd"_s);
    const QDate last = QDate::fromString(fechas.value(0).left(10), u"yyyy-MM-dd"_s);
    ASSERT_TRUE(first.isValid()) << fechas.value(5).toStdString();
    EXPECT_EQ(first.daysTo(last), 2);

    // One user's rows (a login is the user's it let in), asked with Enter in the name.
    search(window, first, last, u" registrador "_s, true);
    EXPECT_EQ(rowsText(grid, kWho),
              "registrador | /detalleBitacora.php | fechaFin=2024-01-31; fechaInicio=2024-01-01 | 403\n"
              "registrador | /logout.php | usuario=registrador | positivo");
    EXPECT_EQ(child<QLabel>(&window, "Label4")->text(), u"2 registros"_s);

    // Each day on its own: both ends of a range are included.
    search(window, last, last, {});
    EXPECT_EQ(rowsText(grid, {u"Datos"_s}), "descripcionRol=REVISOR\nusuario=admin");
    search(window, first, first, {});
    EXPECT_EQ(rowsText(grid, {u"Datos"_s}),
              "descripcionRol=AUDITOR\nusuario=admin\nfechaFin=2024-01-31; fechaInicio=2024-01-01\nusuario=registrador");
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(u'|').toStdString();
}

// Each case starts from a list with rows: what is said, what the list shows afterwards and
// whether "Imprimir" previews it (never the rows of an earlier search).
TEST_F(BitacoraService, ReversedRangeNoRowsAndFailure)
{
    freshSignIn(u"admin"_s);
    TFormBitacora& window = openFromMenu();
    const DataGrid* grid = child<DataGrid>(&window, "DBGrid1");
    QPushButton* imprimir = child<QPushButton>(&window, "Button2");
    const QDate today = QDate::currentDate();
    // Before any search there is nothing to print.
    QTest::mouseClick(imprimir, Qt::LeftButton);
    EXPECT_EQ(dialogs.messages(), QStringList{kNadaQueImprimir});
    EXPECT_TRUE(dialogs.previews.empty());

    struct Case {
        const char* name;
        QDate desde, hasta;
        QString usuario;
        bool stopService;
        QString message;      // empty: the failure's own text, whatever it says
        int rowsAfter;
    };
    const Case cases[] = {
        {"a range with no rows", QDate(2001, 1, 1), QDate(2001, 12, 31), {}, false, kSinDatos, 0},
        {"a user with no rows", today.addDays(-1), today.addDays(1), u"nadie"_s, false, kSinDatos, 0},
        // nothing is sent: with the service down, a request would fail with a second message
        {"a reversed range", today.addDays(1), today, {}, true, kRangoInvertido, 1},
        {"the service down", today.addDays(-1), today.addDays(1), {}, true, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        search(window, today.addDays(-1), today.addDays(1), {});
        ASSERT_EQ(rowsText(grid, kWho), "admin | /logout.php | usuario=admin | positivo");
        dialogs.log.clear();
        if (c.stopService)
            settings().serverBaseUrl = u"http://127.0.0.1:"_s + QString::number(CaptureServer::closedPort());
        search(window, c.desde, c.hasta, c.usuario);
        const QStringList shown = dialogs.messages();
        ASSERT_EQ(shown.size(), 1) << shown.join(u'|').toStdString();
        if (c.message.isEmpty())
            EXPECT_FALSE(shown[0].isEmpty());
        else
            EXPECT_EQ(shown[0], c.message);
        EXPECT_EQ(grid->model()->rowCount(), c.rowsAfter);
        settings().serverBaseUrl = QString::fromStdString(server.baseUrl());
        dialogs.log.clear();
        dialogs.previews.clear();
        QTest::mouseClick(imprimir, Qt::LeftButton);
        EXPECT_EQ(dialogs.previews.size(), c.rowsAfter > 0 ? 1u : 0u);
        EXPECT_EQ(dialogs.messages(), c.rowsAfter > 0 ? QStringList{} : QStringList{kNadaQueImprimir});
    }
}

// The print, over a fixed answer: the request, the page header with the searched range, every
// text of every row printed whole (long ones on further lines, none over another), the count,
// the wrapped footer with the page number, and the PDF.
class BitacoraPrint : public ::testing::Test {
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        initTransport();
        settings().serverBaseUrl = capture.baseUrl();
    }
    CaptureServer capture;
    ScriptedDialogs dialogs;
    FreshWindows windows;
};

const QByteArray kAnswer = R"([)"
    R"({"fecha":"2024-03-05 16:40:12","usuario":"admin","direccion":"192.168.10.25","operacion":"/insertarUsuario.php",)"
    R"("datos":"celularUsuario=70012345; ciUsuario=4000011; correoElectronicoUsuario=maria.de.los.angeles.fernandez.de.cordova@facultad-de-ciencias-economicas.orvante.edu; nombreCompletoUsuario=MARIA DE LOS ANGELES FERNANDEZ DE CORDOVA; nombreUsuario=mfernandez","resultado":"positivo"},)"
    R"({"fecha":"2024-03-05 09:02:55","usuario":"registrador","direccion":"192.168.100.200",)"
    R"("operacion":"/uploadDocumentoComunicado.php","datos":"idComunicado=2; archivo=CRONOGRAMA DE PAGOS 2024.pdf",)"
    R"("resultado":"403"},)"
    R"({"fecha":"2024-03-01 08:00:01","usuario":"","direccion":"127.0.0.1","operacion":"/logout.php",)"
    R"("datos":"usuario=admin","resultado":"positivo"})"
    R"(])";

TEST_F(BitacoraPrint, PrintsEveryRowWholeUnderTheSearchedRange)
{
    TFormBitacora& window = FormBitacora();
    window.show();
    capture.reply(CaptureServer::response("200 OK", kAnswer));
    search(window, QDate(2024, 3, 1), QDate(2024, 3, 31), {});
    capture.reply(CaptureServer::response("200 OK", kAnswer));
    search(window, QDate(2024, 3, 1), QDate(2024, 3, 31), u"admin"_s);
    const std::vector<QByteArray> requests = capture.requests();
    ASSERT_EQ(requests.size(), 2u);
    for (const QByteArray& r : requests)
        EXPECT_TRUE(r.startsWith("POST /detalleBitacora.php ")) << r.constData();
    EXPECT_TRUE(requests[0].endsWith("\r\n\r\nfechaInicio=2024-03-01&fechaFin=2024-03-31")) << requests[0].constData();
    EXPECT_TRUE(requests[1].endsWith("\r\n\r\nfechaInicio=2024-03-01&fechaFin=2024-03-31&usuario=admin"));
    ASSERT_EQ(window.MemDataset1.rowCount(), 3);
    EXPECT_TRUE(window.MemDataset1.text(0, window.MemDataset1.columnIndex(u"datos")).endsWith(u"nombreUsuario=mfernandez"));

    QTest::mouseClick(child<QPushButton>(&window, "Button2"), Qt::LeftButton);
    ASSERT_EQ(dialogs.previews.size(), 1u);
    EXPECT_EQ(dialogs.texts(ScriptedDialogs::Shown::Preview), QStringList{u"Bitácora"_s});
    const report::Document doc = window.prepare(QDateTime(QDate(2024, 4, 2), QTime(10, 30, 0)));
    ASSERT_EQ(doc.pages.size(), 1u);
    expectGolden(doc, "admin", "bitacora");

    const QStringList texts = report::pageTexts(doc.pages[0]);
    for (const QString& expected : {u"Universidad Orvante"_s, u"Bitácora"_s,
                                    u"Desde 01/03/2024 hasta 31/03/2024 · Usuario: admin"_s, u"Fecha"_s,
                                    u"Dirección"_s, u"Operación"_s, u"Datos"_s, u"Resultado"_s,
                                    u"Total de registros: 3"_s, u"Página 1 de 1"_s})
        EXPECT_TRUE(texts.contains(expected)) << expected.toStdString();

    // Column by column (by left edge), the printed lines put back together give every row's
    // text, in order, with nothing cut; within a column no line runs into the next one.
    std::map<double, std::vector<report::TextItem>> byColumn;
    double detailTop = 0;
    for (const report::Primitive& p : doc.pages[0].items) {
        const auto* t = std::get_if<report::TextItem>(&p);
        if (t && t->text == u"Fecha")
            detailTop = t->box.bottom();
        else if (t && detailTop > 0 && t->box.top() > detailTop && t->font.size == 11 && !t->font.bold)
            byColumn[t->box.left()].push_back(*t);
    }
    ASSERT_EQ(byColumn.size(), 6u);
    const RowSet& rows = window.MemDataset1;
    size_t column = 0;
    for (const char16_t* field : {u"fecha", u"usuario", u"direccion", u"operacion", u"datos", u"resultado"}) {
        SCOPED_TRACE(QString::fromUtf16(field).toStdString());
        const std::vector<report::TextItem>& lines = std::next(byColumn.begin(), long(column++))->second;
        QString printed, loaded;
        for (size_t i = 0; i < lines.size(); ++i) {
            printed += lines[i].text;
            if (i > 0) {
                EXPECT_GE(lines[i].box.top(), lines[i - 1].box.bottom());
            }
        }
        for (int r = 0; r < rows.rowCount(); ++r)
            loaded += rows.text(r, rows.columnIndex(field));
        EXPECT_EQ(printed.remove(u' ').toStdString(), loaded.remove(u' ').toStdString());
    }
    // The data of the first row take several lines of their column.
    EXPECT_GT(std::next(byColumn.begin(), 4)->second.size(), 5u);

    const PdfFacts pdf = pdfFacts(doc);
    EXPECT_TRUE(pdf.pageSize.contains(u"612 x 792"_s)) << pdf.pageSize.toStdString();
    EXPECT_TRUE(pdf.text.contains(u"Total de registros: 3"_s));
    EXPECT_TRUE(pdf.text.contains(u"ORDU"_s));
    EXPECT_TRUE(pdf.barcodes.contains(u"Velunda2022"_s)) << pdf.barcodes.toStdString();
}

} // namespace
