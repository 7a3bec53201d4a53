// The ticket date windows and the dining hall's query, against the capture server for the
// exact bytes and odd answers.

#include "backend/Settings.h"
#include "backend/Transport.h"
#include "dining/TFormDetalleFechaHoraTalonario.h"
#include "dining/TFormFechaHoraTalonario.h"
#include "dining/TFormReporteComensalesRecibieron.h"
#include "dining/TabSheet1Comedor.h"
#include "support/CaptureServer.h"
#include "support/ScriptedDialogs.h"
#include "support/Widgets.h"
#include "ui/DatePicker.h"
#include "ui/LoginState.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

using namespace Qt::StringLiterals;

namespace {

// Three windows of payroll 1 in rows 0, 1 and 2, in the states REGISTRADO, PROCESADO and
// VERIFICADO; only the first has a non-zero cantidad.
const QByteArray kWindows =
    R"([{"idFechaHoraTalonario":"11","fechaInicioTalonario":"2024-03-05 08:00:00","fechaFinTalonario":"2024-03-05 12:00:00","idPlanilla":"1","descripcionTalonario":"A","cantidad":"5","estadoFechaHoraTalonario":"REGISTRADO"},)"
    R"({"idFechaHoraTalonario":"12","fechaInicioTalonario":"2024-03-06 08:00:00","fechaFinTalonario":"2024-03-06 12:00:00","idPlanilla":"1","descripcionTalonario":"B","cantidad":"0","estadoFechaHoraTalonario":"PROCESADO"},)"
    R"({"idFechaHoraTalonario":"13","fechaInicioTalonario":"2024-03-07 08:00:00","fechaFinTalonario":"2024-03-07 12:00:00","idPlanilla":"1","descripcionTalonario":"C","cantidad":"0","estadoFechaHoraTalonario":"VERIFICADO"}])";

// The second element's id is longer than the id column keeps whole.
const QByteArray kHalfBadWindows = R"([{"idFechaHoraTalonario":"11","estadoFechaHoraTalonario":"REGISTRADO"},)"
                                   R"({"idFechaHoraTalonario":")" + QByteArray(60, '1') + R"("}])";

// Wraps a body as a 200 OK reply for the capture server's queue.
QByteArray ok(const QByteArray& body) { return CaptureServer::response("200 OK", body); }

// The body is everything after the blank line that ends the headers; the + 4 skips "\r\n\r\n".
QByteArray bodyOf(const QByteArray& request) { return request.mid(request.indexOf("\r\n\r\n") + 4); }
QByteArray pathOf(const QByteArray& request) { return request.split(' ').value(1); }

class DiningWindowsTest : public ::testing::Test {
protected:
    // Each test talks to the capture server and signs in as user 3, which is why bodies end in
    // idUsuario=3.
    void SetUp() override
    {
        initTransport();
        settings().serverBaseUrl = capture.baseUrl();
        loginState().IdUsuario = 3;
    }

    // Paths of all captured requests, in the order they were sent.
    std::vector<QByteArray> paths() const
    {
        std::vector<QByteArray> out;
        for (const QByteArray& r : capture.requests())
            out.push_back(pathOf(r));
        return out;
    }

    CaptureServer capture;
    ScriptedDialogs dialogs;
    FreshWindows windows;
};

// Every row command in every window state, with OK and with Cancel.
TEST_F(DiningWindowsTest, RowCommandsByStateAndAnswer)
{
    // The confirmation texts are compared word for word, spelling included.
    const QString generar =
        u"Si el registro esta en verificado puede proceder con los Tickect. Esta seguro que desea generar Tickets!!!"_s;
    const QString eliminar = u"Esta seguro que desea eliminar!!!"_s;
    // One case: the grid column clicked, the selected row, the scripted answer to the
    // confirmation, and the questions, messages and later request paths it must produce.
    struct Case {
        const char* column;
        int row;
        bool confirm;
        QStringList questions;
        QStringList messages;
        std::vector<QByteArray> requests;   // after the first load
        QByteArray body;                    // of the command, when one is sent
    };
    const QByteArray cargar = "/cargarDetalleFechaHoraTalonario.php";
    // procesar sends only on the REGISTRADO row with OK; on PROCESADO it shows a message, and on
    // VERIFICADO it does nothing after the question. eliminar sends on rows 0 and 1 and refuses
    // VERIFICADO. cantidad asks nothing.
    const Case cases[] = {
        {"procesar", 0, true, {generar}, {}, {"/procesarFechaHoraTalonario.php", cargar},
         "idPlanilla=1&fechaInicioTalonario=2024-03-05%2008%3A00%3A00&fechaFinTalonario=2024-03-05%2012%3A00%3A00"
         "&cantidad=5&idFechaHoraTalonario=11"},
        {"procesar", 0, false, {generar}, {}, {}, {}},
        {"procesar", 1, true, {generar}, {u"Los tickets se procesaron correctamente"_s}, {}, {}},
        {"procesar", 2, true, {generar}, {}, {}, {}},
        {"eliminar", 0, true, {eliminar}, {}, {"/anularFechaHoraTalonario.php", cargar},
         "idFechaHoraTalonario=11&idUsuario=3"},
        {"eliminar", 1, true, {eliminar}, {}, {"/anularFechaHoraTalonario.php", cargar},
         "idFechaHoraTalonario=12&idUsuario=3"},
        {"eliminar", 1, false, {eliminar}, {}, {}, {}},
        {"eliminar", 2, true, {eliminar}, {u"La planilla no se puede anular. Ya se encuentra VERIFICADO"_s}, {}, {}},
        {"cantidad", 0, true, {}, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.column) + " row " + std::to_string(c.row) + (c.confirm ? "" : " Cancel"));
        // A new capture server per case makes request 0 the initial load and request 1 the
        // command, whatever earlier cases sent.
        CaptureServer server;
        settings().serverBaseUrl = server.baseUrl();
        ScriptedDialogs scripted;
        TFormDetalleFechaHoraTalonario& form = FormDetalleFechaHoraTalonario();
        form.IdPlanilla = 1;
        server.reply(ok(kWindows));
        CargarDetalleFechaHoraTalonario();
        ASSERT_EQ(form.MemDataset1.rowCount(), 3);
        form.MemDataset1.setCurrentRow(c.row);
        // Queued after the load: "positivo" for the command, then the list for the reload that
        // follows it.
        server.reply(ok("positivo"));
        server.reply(ok(kWindows));
        // Only one confirmation answer is queued per case; the cantidad case never asks, so it
        // consumes none.
        scripted.confirmAnswers.push_back(c.confirm);

        form.DBGrid1CellClick(QString::fromLatin1(c.column));

        EXPECT_EQ(scripted.questions(), c.questions);
        EXPECT_EQ(scripted.messages(), c.messages);
        std::vector<QByteArray> sent;
        // Starts at 1 to skip the initial load and compare only what the click sent.
        for (size_t i = 1; i < server.requests().size(); ++i)
            sent.push_back(pathOf(server.requests()[i]));
        EXPECT_EQ(sent, c.requests);
        if (!c.body.isEmpty()) {
            EXPECT_EQ(bodyOf(server.requests()[1]), c.body);
        }
        // The list still has three rows whether it was reloaded or left alone.
        EXPECT_EQ(form.MemDataset1.rowCount(), 3);
    }
}

TEST_F(DiningWindowsTest, TheListIsEmptiedBeforeAskingAndNegativoLeavesItEmpty)
{
    TFormDetalleFechaHoraTalonario& form = FormDetalleFechaHoraTalonario();
    form.IdPlanilla = 42;
    capture.reply(ok(kWindows));
    CargarDetalleFechaHoraTalonario();
    EXPECT_EQ(form.MemDataset1.text(0, form.MemDataset1.columnIndex(u"idfechaHoraTalonario")), u"11"_s);
    capture.reply(ok("negativo"));
    // "negativo" leaves the list empty and shows no message.
    CargarDetalleFechaHoraTalonario();
    EXPECT_EQ(form.MemDataset1.rowCount(), 0);
    EXPECT_TRUE(dialogs.messages().isEmpty());
    EXPECT_EQ(bodyOf(capture.lastRequest()), "idPlanilla=42");
    // not JSON: the general handler's failure, and the list stays empty
    capture.reply(ok(kWindows));
    CargarDetalleFechaHoraTalonario();
    capture.reply(ok("<html>"));
    EXPECT_ANY_THROW(CargarDetalleFechaHoraTalonario());
    EXPECT_EQ(form.MemDataset1.rowCount(), 0);
    // a list whose second element breaks its column: none of its rows are shown
    capture.reply(ok(kHalfBadWindows));
    EXPECT_ANY_THROW(CargarDetalleFechaHoraTalonario());
    EXPECT_EQ(form.MemDataset1.rowCount(), 0);
}

TEST_F(DiningWindowsTest, TheSaveRequestCarriesTheShownWallClockTimes)
{
    // A zone with a daylight-saving gap at 2024-03-31 02:00.
    const QByteArray oldTz = qgetenv("TZ");
    // tzset makes the C library read the new TZ at once.
    qputenv("TZ", "Europe/Berlin");
    tzset();

    TFormDetalleFechaHoraTalonario& list = FormDetalleFechaHoraTalonario();
    list.IdPlanilla = 7;
    list.ToolButton1Click();
    TFormFechaHoraTalonario* form = list.entryForm();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->IdPlanilla, 7);

    // untouched pickers, empty description, quantity "0"
    EXPECT_EQ(form->formFields().join(u'&'),
              u"idPlanilla=7&fechaInicioTalonario=2022-07-04 11:24:54.000&fechaFinTalonario=2022-07-04 11:24:59.000"
              "&cantidad=0&descripcionTalonario=&idUsuario=3"_s);

    // a typed description (upper-cased), a quantity, and a start inside the gap
    auto* descripcion = child<QLineEdit>(form, "EditDescripcion");
    descripcion->insert(u"año b"_s);   // as typed: through the validator
    EXPECT_EQ(descripcion->text(), u"AÑO B"_s);
    child<QLineEdit>(form, "EditCantidad")->setText(u"12"_s);
    auto* inicio = child<DatePicker>(form, "DateTimePicker1");
    // 02:30 on 2024-03-31 does not exist in that zone, yet the picker text and the request both
    // keep it as shown.
    inicio->setDate(QDate(2024, 3, 31));
    inicio->setTime(QTime(2, 30, 0));
    auto* fin = child<DatePicker>(form, "DateTimePicker2");
    // The end date falls before the start date, and it is still sent unchanged.
    fin->setDate(QDate(2024, 3, 5));
    fin->setTime(QTime(8, 0, 0));
    EXPECT_EQ(pickerText(inicio), u"2024-03-31 02:30:00.000"_s);

    capture.reply(ok("negativo"));
    form->show();
    GrabarFechaHora(*form);
    // Form encoding turns blanks into %20 and colons into %3A, and sends Ñ as its UTF-8 bytes
    // %C3%91.
    EXPECT_EQ(bodyOf(capture.lastRequest()),
              "idPlanilla=7&fechaInicioTalonario=2024-03-31%2002%3A30%3A00.000"
              "&fechaFinTalonario=2024-03-05%2008%3A00%3A00.000&cantidad=12&descripcionTalonario=A%C3%91O%20B"
              "&idUsuario=3");
    EXPECT_EQ(pathOf(capture.lastRequest()), "/grabarFechaHora.php");
    // refused: the form stays open, without a message
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(dialogs.messages().isEmpty());

    // a second opening keeps the pickers and resets quantity and description
    list.ToolButton1Click();
    EXPECT_EQ(pickerText(inicio), u"2024-03-31 02:30:00.000"_s);
    EXPECT_EQ(child<QLineEdit>(form, "EditCantidad")->text(), u"0"_s);
    EXPECT_EQ(descripcion->text(), QString());
    form->close();

    // Restores the earlier TZ, or unsets it if there was none, and then calls tzset again.
    if (oldTz.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", oldTz);
    tzset();
}

// The dates and times typed over the pickers as they are shown, after a click or a double
// click, go out exactly as typed; one that is no date is refused and nothing is sent.
TEST_F(DiningWindowsTest, TypedDatesAndTimesAreSavedAsTyped)
{
    TFormDetalleFechaHoraTalonario& list = FormDetalleFechaHoraTalonario();
    list.IdPlanilla = 1;
    capture.reply(ok(kWindows));
    list.show();
    list.ToolButton1Click();
    TFormFechaHoraTalonario* form = list.entryForm();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    auto* inicio = child<DatePicker>(form, "DateTimePicker1");
    auto* fin = child<DatePicker>(form, "DateTimePicker2");
    // The same point inside each picker is used for every click.
    const QPoint middle(inicio->width() / 3, inicio->height() / 2);
    QTest::mouseClick(inicio, Qt::LeftButton, {}, middle);
    QTest::keyClicks(inicio, u"2024-08-07 08:00:00"_s);
    QTest::mouseClick(fin, Qt::LeftButton, {}, middle);
    // The end picker gets a click and then a double click before the text is typed over it.
    QTest::mouseDClick(fin, Qt::LeftButton, {}, middle);
    QTest::keyClicks(fin, u"2024-03-06 08:00:00"_s);
    capture.reply(ok("negativo"));
    // The save button sends the request itself; "negativo" is queued so the form stays open.
    child<QPushButton>(form, "SpeedButton1")->click();
    EXPECT_EQ(bodyOf(capture.lastRequest()),
              "idPlanilla=1&fechaInicioTalonario=2024-08-07%2008%3A00%3A00.000"
              "&fechaFinTalonario=2024-03-06%2008%3A00%3A00.000&cantidad=0&descripcionTalonario=&idUsuario=3");

    const size_t sent = capture.requests().size();
    QTest::mouseClick(fin, Qt::LeftButton, {}, middle);
    QTest::mouseDClick(fin, Qt::LeftButton, {}, middle);
    // 2024-02-30 is not a real date: nothing is sent, the message names the field, the picker is
    // marked and it takes the focus.
    QTest::keyClicks(fin, u"2024-02-30 08:00:00"_s);
    child<QPushButton>(form, "SpeedButton1")->click();
    EXPECT_EQ(capture.requests().size(), sent);
    EXPECT_EQ(dialogs.messages(), QStringList{u"Fecha no válida en «Fecha de fin»: escríbala como 2024-08-15 08:00:00."_s});
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(fin->isMarked());
    EXPECT_EQ(QApplication::focusWidget(), fin);
    list.close();
}

TEST_F(DiningWindowsTest, TheEntryFormBelongsToItsListAndClosesWithIt)
{
    TFormDetalleFechaHoraTalonario& list = FormDetalleFechaHoraTalonario();
    list.IdPlanilla = 1;
    // Showing the list loads it, which takes the first queued answer.
    capture.reply(ok(kWindows));      // the showing's load
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    list.ToolButton1Click();
    TFormFechaHoraTalonario* form = list.entryForm();
    ASSERT_TRUE(form->isVisible());
    // The entry form is a child of the list window.
    EXPECT_EQ(form->parentWidget(), &list);

    // saved: the form closes and the list reloads
    capture.reply(ok("procesado"));
    capture.reply(ok(kWindows));
    GrabarFechaHora(*form);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(paths(), (std::vector<QByteArray>{"/cargarDetalleFechaHoraTalonario.php", "/grabarFechaHora.php",
                                                "/cargarDetalleFechaHoraTalonario.php"}));

    // open again, then close the list: the form goes with it and sends nothing
    list.ToolButton1Click();
    ASSERT_TRUE(form->isVisible());
    // Closing the list hides its entry form, and no further request goes out.
    list.close();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(capture.requests().size(), 3u);

    // another payroll's list: the form saves into that payroll
    list.IdPlanilla = 2;
    capture.reply(ok(kWindows));
    list.show();
    list.ToolButton1Click();
    // The entry form takes the list's current IdPlanilla each time it is opened.
    EXPECT_EQ(form->IdPlanilla, 2);
    list.close();
}

TEST_F(DiningWindowsTest, ThePayrollIdMustBeADecimalInteger)
{
    // Refused: letters, an empty string, a leading blank, hexadecimal and an eleven-digit value;
    // each throws before any dialog appears.
    for (const char* bad : {"12a", "", " 3", "0x1F", "99999999999"}) {
        SCOPED_TRACE(bad);
        EXPECT_ANY_THROW(MostrarDetalleFechaHoraTalonario(QString::fromLatin1(bad), u"VERIFICADO"_s));
        EXPECT_TRUE(dialogs.log.empty());
    }
    capture.reply(ok("negativo"));   // the list's load as it is shown
    // Leading zeros are accepted: "0012" becomes 12 in the title, in IdPlanilla and in the request
    // body.
    MostrarDetalleFechaHoraTalonario(u"0012"_s, u"VERIFICADO"_s);
    TFormDetalleFechaHoraTalonario& list = FormDetalleFechaHoraTalonario();
    EXPECT_EQ(list.windowTitle(), u"Detalle de fechas para la generación de ticket para la planilla N°12"_s);
    EXPECT_EQ(list.IdPlanilla, 12);
    EXPECT_EQ(list.EstadoPlanilla, u"VERIFICADO"_s);
    ASSERT_EQ(dialogs.log.size(), 1u) << dialogs.log.back().text.toStdString();
    // The list is shown once, as a modal dialog.
    EXPECT_EQ(dialogs.log[0].kind, ScriptedDialogs::Shown::Modal);
    EXPECT_EQ(bodyOf(capture.lastRequest()), "idPlanilla=12");
}

TEST_F(DiningWindowsTest, TheDinerQuery)
{
    TFormReporteComensalesRecibieron& form = FormReporteComensalesRecibieron();
    RowSet& rows = diningPage().MemDatasetComedor;
    auto* inicio = child<DatePicker>(&form, "DateTimePicker1");
    auto* fin = child<DatePicker>(&form, "DateTimePicker2");
    // the pickers start at 24 November 2022
    EXPECT_EQ(inicio->date(), QDate(2022, 11, 24));
    inicio->setDate(QDate(2024, 3, 31));
    // The end date falls before the start date, and both are sent unchanged.
    fin->setDate(QDate(2024, 3, 1));
    form.show();

    // "negativo": the message, the window stays open, the list unchanged
    capture.reply(ok("negativo"));
    BuscarComensalesRecibieronProducto();
    // Dates go out as yyyy-MM-dd under fechaInicial and fechaFinal.
    EXPECT_EQ(bodyOf(capture.lastRequest()), "fechaInicial=2024-03-31&fechaFinal=2024-03-01");
    EXPECT_EQ(pathOf(capture.lastRequest()), "/verificarConeccion.php");
    EXPECT_EQ(dialogs.messages(), QStringList{u"No se tiene registros de la consulta!!!!"_s});
    EXPECT_TRUE(form.isVisible());

    // rows: numbered from 1, the window closes
    capture.reply(ok(R"([{"facultad":"F1","a":"QUISPE","n":"ANA","codigo":"K1","extra":"x"},)"
                     R"({"facultad":"F2","a":"ROJAS","n":"LUIS","codigo":"K2"}])"));
    BuscarComensalesRecibieronProducto();
    EXPECT_FALSE(form.isVisible());
    ASSERT_EQ(rows.rowCount(), 2);
    // nro is the row's position counted from 1.
    EXPECT_EQ(rows.text(1, rows.columnIndex(u"nro")), u"2"_s);
    EXPECT_EQ(rows.text(1, rows.columnIndex(u"a")), u"ROJAS"_s);

    // a second query renumbers; "[]" clears
    capture.reply(ok(R"([{"facultad":"F3","a":"MAMANI"}])"));
    BuscarComensalesRecibieronProducto();
    ASSERT_EQ(rows.rowCount(), 1);
    EXPECT_EQ(rows.text(0, rows.columnIndex(u"nro")), u"1"_s);
    // a list whose second element breaks its column: the general handler, the window stays
    // open and the page keeps the rows it showed, none of the new ones
    form.show();
    // The 90-digit codigo breaks its column, so the query throws and the page keeps the MAMANI
    // row.
    capture.reply(ok(R"([{"facultad":"F4","a":"CHOQUE"},{"codigo":")" + QByteArray(90, '9') + R"("}])"));
    EXPECT_ANY_THROW(BuscarComensalesRecibieronProducto());
    EXPECT_TRUE(form.isVisible());
    ASSERT_EQ(rows.rowCount(), 1);
    EXPECT_EQ(rows.text(0, rows.columnIndex(u"a")), u"MAMANI"_s);
    form.show();
    capture.reply(ok("[]"));
    BuscarComensalesRecibieronProducto();
    EXPECT_EQ(rows.rowCount(), 0);
    EXPECT_FALSE(form.isVisible());

    // not JSON: the general handler; the window stays open
    form.show();
    // A body that is not JSON throws, and the window stays open.
    capture.reply(ok("<html>"));
    EXPECT_ANY_THROW(BuscarComensalesRecibieronProducto());
    EXPECT_TRUE(form.isVisible());
    form.close();
}

}  // namespace
