// The holiday calendar: opening from the payroll page, the cell clicks (annul, refusal,
// reload after every click) and the registration window, against velunda-server (test data
// set) and a capture server that counts the requests.
#include "ServerFixture.h"
#include "backend/Settings.h"
#include "payroll/TFormFeriado.h"
#include "payroll/TFormRegistroFeriado.h"
#include "payroll/TabSheetGestionador.h"
#include "rows/DataGrid.h"
#include "rows/RowSet.h"
#include "support/CaptureServer.h"
#include "support/ScriptedDialogs.h"
#include "support/ServiceTest.h"
#include "support/Widgets.h"
#include "support/SignIn.h"
#include "ui/DatePicker.h"
#include "ui/LoginState.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

constexpr qint32 kResponsable = 3;   // the test data set's RESPONSABLE KEM user

// The endpoint of a raw request ("/cargarDiasFeriados.php").
QByteArray pathOf(const QByteArray& request)
{
    // The request line is method, path and version separated by spaces, so the path runs from one
    // past the first space to the next space; for "GET /x HTTP/1.1", from is 4, the next space is
    // at 6, and mid(4, 2) gives "/x".
    const qsizetype from = request.indexOf(' ') + 1;
    return request.mid(from, request.indexOf(' ', from) - from);
}

QByteArray bodyOf(const QByteArray& request)
{
    // The body starts after the blank line that ends the headers; the +4 skips the "\r\n\r\n"
    // itself.
    return request.mid(request.indexOf("\r\n\r\n") + 4);
}

// Each case queues exactly the replies its click should use, then compares, in order, the paths of
// only the requests that click sent.
TEST(Calendar, CellClicksAskTestTheStateAndAlwaysReload)
{
    FreshWindows windows;
    CaptureServer capture;
    // From here on every request goes to the capture server, which records it and answers with the
    // replies queued through reply().
    settings().serverBaseUrl = capture.baseUrl();
    // One row per state, REGISTRADO, PROCESADO and ANULADO, so rows 0, 1 and 2 exercise an annul,
    // a refusal and an already annulled holiday.
    const QByteArray list = CaptureServer::response("200 OK",
        R"([{"idFeriado":"1","fechaFeriado":"2024-03-29","descripcionFeriado":"A","estadoFeriado":"REGISTRADO"},
            {"idFeriado":"2","fechaFeriado":"2024-05-01","descripcionFeriado":"B","estadoFeriado":"PROCESADO"},
            {"idFeriado":"3","fechaFeriado":"2024-04-10","descripcionFeriado":"C","estadoFeriado":"ANULADO"}])");
    {
        // Scoped so that its record of shown dialogs ends before the cases below, each of which
        // opens its own ScriptedDialogs.
        ScriptedDialogs opening;
        loginState().IdUsuario = 9;
        // This reply is used by the load that opening the calendar performs; IdUsuario is set
        // first so the form can pick up 9, which is checked after the dialog closes.
        capture.reply(list);
        MostrarCalendarioFeriados();
        EXPECT_EQ(opening.texts(ScriptedDialogs::Shown::Modal), QStringList{u"TFormFeriado"_s});
    }
    TFormFeriado& form = FormFeriado();
    ASSERT_EQ(form.MemDataset1().rowCount(), 3);
    EXPECT_EQ(form.IdUsuario, 9);

    const QByteArray load = "/cargarDiasFeriados.php", annul = "/anularDiasFeriados.php";
    const QString refusal = u"La planilla no se puede anular. Ya se encuentra VERIFICADO"_s;
    const struct {
        const char* column;
        int row;
        bool ok;                       // the answer to the question, where one is asked
        // Whether the delete question is expected; when it is false, the queued confirm answer
        // goes unused.
        bool asks;
        // The paths expected in order; only the REGISTRADO row answered OK annuls, and that annul
        // is followed by two loads, while every other case reloads once.
        std::vector<QByteArray> requests;
        // Messages expected; only the PROCESADO row answered OK shows the refusal.
        QStringList messages;
    } cases[] = {
        {"eliminar", 0, true, true, {annul, load, load}, {}},
        {"eliminar", 0, false, true, {load}, {}},
        {"eliminar", 1, true, true, {load}, {refusal}},
        {"eliminar", 1, false, true, {load}, {}},
        {"eliminar", 2, true, true, {load}, {}},
        {"verificar", 0, true, false, {load}, {}},
        {"fechaFeriado", 0, true, false, {load}, {}},
        {"descripcionFeriado", 1, true, false, {load}, {}},
    };
    for (const auto& k : cases) {
        ScriptedDialogs scripted;
        scripted.confirmAnswers.push_back(k.ok);
        // Counting from the requests already captured keeps earlier cases out of this case's
        // comparison.
        const size_t before = capture.requests().size();
        // One reply is queued per expected request: the list for each load, "positivo" for the
        // annul.
        for (size_t i = 0; i < k.requests.size(); ++i)
            capture.reply(k.requests[i] == load ? list : CaptureServer::response("200 OK", "positivo"));
        // The click acts on the current row, so the row is set before the click.
        form.MemDataset1().setCurrentRow(k.row);
        form.DBGrid1CellClick(QString::fromLatin1(k.column));

        // A label such as "eliminar row 0 OK" is attached to each failed expectation.
        const std::string what = std::string(k.column) + " row " + std::to_string(k.row) + (k.ok ? " OK" : " Cancel");
        EXPECT_EQ(scripted.questions(),
                  k.asks ? QStringList{u"Esta seguro que desea eliminar!!!"_s} : QStringList{}) << what;
        EXPECT_EQ(scripted.messages(), k.messages) << what;
        const std::vector<QByteArray> all = capture.requests();
        std::vector<QByteArray> paths;
        for (size_t i = before; i < all.size(); ++i)
            paths.push_back(pathOf(all[i]));
        EXPECT_EQ(paths, k.requests) << what;
        if (!k.requests.empty() && k.requests[0] == annul) {
            // The annul posts idDiasFeriados from row 0's idFeriado 1 and idUsuario 9 from the
            // login state read when the calendar opened.
            EXPECT_EQ(bodyOf(all[before]), "idDiasFeriados=1&idUsuario=9");
        }
    }

    // Enter or Space on a cell does what a click on it does: the list reloads.
    form.show();
    // Key presses reach the grid only once the window is shown on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    auto* grid = child<DataGrid>(&form, "DBGrid1");
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) {
        ScriptedDialogs scripted;
        const size_t before = capture.requests().size();
        capture.reply(list);
        grid->setCurrentIndex(grid->model()->index(0, 1));
        QTest::keyClick(grid, key);
        // Each key must send exactly one request, and it must be the reload.
        ASSERT_EQ(capture.requests().size(), before + 1) << key;
        EXPECT_EQ(pathOf(capture.requests().back()), load) << key;
    }
    form.hide();
}

// An answer refused part way (a state too long to be kept whole in its second row) fails
// to the caller and leaves each payroll list with the rows it showed.
TEST(PayrollLists, AnAnswerThatFailsPartWayLeavesTheRowsShown)
{
    FreshWindows windows;
    CaptureServer capture;
    settings().serverBaseUrl = capture.baseUrl();
    // Each list gets a good answer with one row and a bad answer whose second row has a state of
    // 60 'X' characters.
    const struct {
        const char* what;
        std::function<void()> load;
        std::function<RowSet&()> rows;
        QByteArray good, bad;
    } lists[] = {
        {"calendar", [] { CargarDiasFeriados(); }, []() -> RowSet& { return FormFeriado().MemDataset1(); },
         R"([{"idFeriado":"1","fechaFeriado":"2024-03-29","descripcionFeriado":"A","estadoFeriado":"REGISTRADO"}])",
         R"([{"idFeriado":"5","fechaFeriado":"2024-03-29","descripcionFeriado":"N","estadoFeriado":"REGISTRADO"},
             {"idFeriado":"6","fechaFeriado":"2024-03-30","descripcionFeriado":"O","estadoFeriado":")"
             + QByteArray(60, 'X') + R"("}])"},
        {"payrolls", [] { CargarPlanilla(); }, []() -> RowSet& { return payrollPage().MemDatasetPlanilla(); },
         R"([{"idPlanilla":"1","numeroPlanilla":"1","estadoPlanilla":"VERIFICADO","descripcionPlanilla":"A","mes":"1"}])",
         R"([{"idPlanilla":"5","numeroPlanilla":"5","estadoPlanilla":"REGISTRADO","descripcionPlanilla":"N","mes":"1"},
             {"idPlanilla":"6","numeroPlanilla":"6","estadoPlanilla":")"
             + QByteArray(60, 'X') + R"(","descripcionPlanilla":"O","mes":"1"}])"},
    };
    // The good answer loads one row, the bad answer must throw, and the one row with first cell
    // "1" must remain instead of the bad answer's "5".
    for (const auto& list : lists) {
        capture.reply(CaptureServer::response("200 OK", list.good));
        list.load();
        ASSERT_EQ(list.rows().rowCount(), 1) << list.what;
        capture.reply(CaptureServer::response("200 OK", list.bad));
        EXPECT_ANY_THROW(list.load()) << list.what;
        ASSERT_EQ(list.rows().rowCount(), 1) << list.what;
        EXPECT_EQ(list.rows().text(0, 0), u"1"_s) << list.what;
    }
}

// The fixture is built with the "responsable" account, and SetUp stops every test unless the
// signed-in userId is kResponsable.
class CalendarAgainstService : public ServiceTest {
protected:
    CalendarAgainstService() : ServiceTest(u"responsable"_s) {}
    void SetUp() override { ASSERT_EQ(userId, kResponsable); }
    // Registers through the window as the user would: the date, the typed description, Aceptar.
    void registerHoliday(QDate date, const QString& typed)
    {
        // This runs when the registration window opens modally; it checks that the window starts
        // on today's date with an empty description, then fills both in and presses Aceptar; the
        // window's result becomes the modal call's result.
        dialogs.modalScripts.push_back([date, typed](QDialog* w) {
            EXPECT_EQ(w->objectName(), u"TFormRegistroFeriado"_s);
            EXPECT_EQ(child<DatePicker>(w, "DateTimePicker1")->date(), QDate::currentDate());
            EXPECT_TRUE(child<QLineEdit>(w, "Edit1")->text().isEmpty());
            child<DatePicker>(w, "DateTimePicker1")->setDate(date);
            QTest::keyClicks(child<QLineEdit>(w, "Edit1"), typed);
            child<QPushButton>(w, "SpeedButton1")->click();
            return w->result();
        });
        FormFeriado().ToolButton1Click();
    }
    // Each row is rendered as "date description", for example "2024-03-29 VIERNES SANTO"; typed
    // lowercase descriptions are expected back in upper case.
    QStringList dates()
    {
        QStringList out;
        const RowSet& rows = FormFeriado().MemDataset1();
        for (int r = 0; r < rows.rowCount(); ++r)
            out << rows.text(r, rows.columnIndex(u"fechaFeriado")) + u' ' + rows.text(r, rows.columnIndex(u"descripcionFeriado"));
        return out;
    }
};

TEST_F(CalendarAgainstService, CalendarButtonOpensTheListAndRegistrationAddsToIt)
{
    // "Calendario" of the payroll page
    dialogs.modalScripts.push_back([](QDialog* w) {
        EXPECT_EQ(w->objectName(), u"TFormFeriado"_s);
        EXPECT_EQ(w->windowTitle(), u"Determinación dias Feriados"_s);
        // Rejected closes the calendar at once so the test can continue from the payroll page.
        return int(QDialog::Rejected);
    });
    auto* calendario = child<QToolButton>(&payrollPage(), "BitBtn4");
    EXPECT_FALSE(calendario->isHidden());
    calendario->click();
    EXPECT_TRUE(dialogs.errors().isEmpty()) << dialogs.errors().join(u'|').toStdString();
    EXPECT_TRUE(dates().contains(u"2024-03-29 VIERNES SANTO"_s)) << dates().join(u'|').toStdString();
    EXPECT_EQ(FormFeriado().IdUsuario, kResponsable);

    registerHoliday(QDate(2024, 7, 16), u"fiesta de la paz"_s);
    EXPECT_EQ(dialogs.messages(), QStringList{u"Los datos fueron guardados exitosamente"_s});
    EXPECT_TRUE(dates().contains(u"2024-07-16 FIESTA DE LA PAZ"_s)) << dates().join(u'|').toStdString();
    EXPECT_EQ(FormRegistroFeriado().result(), QDialog::Accepted);

    // the same day again: the service refuses, and no success is claimed
    registerHoliday(QDate(2024, 7, 16), u"otra vez"_s);
    EXPECT_EQ(dialogs.messages().size(), 2);
    EXPECT_NE(dialogs.messages().last(), u"Los datos fueron guardados exitosamente"_s);

    // Cancelar sends nothing
    const int before = int(dates().size());
    // Typing a description and pressing Cancelar (SpeedButton2) must leave the row count and the
    // message count unchanged.
    dialogs.modalScripts.push_back([](QDialog* w) {
        child<QLineEdit>(w, "Edit1")->setText(u"X"_s);
        child<QPushButton>(w, "SpeedButton2")->click();
        return w->result();
    });
    FormFeriado().ToolButton1Click();
    EXPECT_EQ(int(dates().size()), before);
    EXPECT_EQ(dialogs.messages().size(), 2);

    // annul the new one: it is no longer REGISTRADO afterwards
    RowSet& rows = FormFeriado().MemDataset1();
    // The new holiday is made the current row by its date so that the "eliminar" click annuls it
    // rather than another row.
    for (int r = 0; r < rows.rowCount(); ++r)
        if (rows.text(r, rows.columnIndex(u"fechaFeriado")) == u"2024-07-16")
            rows.setCurrentRow(r);
    FormFeriado().DBGrid1CellClick(u"eliminar"_s);
    QString state;
    for (int r = 0; r < rows.rowCount(); ++r)
        if (rows.text(r, rows.columnIndex(u"fechaFeriado")) == u"2024-07-16")
            state = rows.text(r, rows.columnIndex(u"estadoFeriado"));
    EXPECT_EQ(state, u"ANULADO"_s);

    // a registration post that fails shows its text, no success, and the window closes;
    // the reload that follows reaches the general error handler
    server.stop();
    // The result is reset to Rejected first, so the Accepted checked at the end shows the window
    // closed as accepted even though the post failed.
    FormRegistroFeriado().setResult(QDialog::Rejected);
    dialogs.modalScripts.push_back([](QDialog* w) {
        child<QPushButton>(w, "SpeedButton1")->click();
        return w->result();
    });
    // With the server stopped, the reload after the failed registration throws out of
    // ToolButton1Click.
    EXPECT_ANY_THROW(FormFeriado().ToolButton1Click());
    EXPECT_EQ(dialogs.messages().size(), 3);
    EXPECT_NE(dialogs.messages().last(), u"Los datos fueron guardados exitosamente"_s);
    EXPECT_EQ(FormRegistroFeriado().result(), QDialog::Accepted);
}

// The holiday's date typed over the picker, as a worker does on the shown window: once
// clicked, once double-clicked; a text that is no date is refused, marked, and not sent.
TEST_F(CalendarAgainstService, ATypedHolidayDateIsStoredAsTyped)
{
    // Set directly because this test does not open the calendar from the payroll page.
    FormFeriado().IdUsuario = kResponsable;
    enum class Entry { Click, DoubleClick };
    const auto typeAndAccept = [this](Entry entry, const QString& date, const QString& description) {
        dialogs.modalScripts.push_back([=](QDialog* w) {
            w->show();
            w->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(w));
            auto* picker = child<DatePicker>(w, "DateTimePicker1");
            // The same point, 6 pixels from the left edge at half the picker's height, is used for
            // both the single click and the double click before typing.
            const QPoint day(6, picker->height() / 2);
            QTest::mouseClick(picker, Qt::LeftButton, {}, day);
            if (entry == Entry::DoubleClick)
                QTest::mouseDClick(picker, Qt::LeftButton, {}, day);
            QTest::keyClicks(picker, date);
            QTest::keyClicks(child<QLineEdit>(w, "Edit1"), description);
            child<QPushButton>(w, "SpeedButton1")->click();
            // A window that is still visible after Aceptar means the entry was refused; the script
            // then returns Rejected itself so the modal call can end.
            const bool open = w->isVisible();
            w->hide();
            return open ? int(QDialog::Rejected) : w->result();
        });
        FormFeriado().ToolButton1Click();
    };
    typeAndAccept(Entry::Click, u"15/08/2024"_s, u"asuncion"_s);
    typeAndAccept(Entry::DoubleClick, u"16/08/2024"_s, u"dia despues"_s);
    EXPECT_EQ(dialogs.messages(), QStringList(2, u"Los datos fueron guardados exitosamente"_s));
    EXPECT_TRUE(dates().contains(u"2024-08-15 ASUNCION"_s)) << dates().join(u'|').toStdString();
    EXPECT_TRUE(dates().contains(u"2024-08-16 DIA DESPUES"_s)) << dates().join(u'|').toStdString();

    const QStringList before = dates();
    // Year 0000 must be refused: a third message gives the format hint, the picker is marked and
    // the list stays as it was.
    typeAndAccept(Entry::DoubleClick, u"15/08/0000"_s, u"nunca"_s);
    EXPECT_EQ(dialogs.messages().size(), 3);
    EXPECT_EQ(dialogs.messages().last(), u"Fecha no válida en «Fecha Feriado»: escríbala como 15/08/2024."_s);
    EXPECT_TRUE(child<DatePicker>(&FormRegistroFeriado(), "DateTimePicker1")->isMarked());
    EXPECT_EQ(dates(), before);
}

}  // namespace
