// The payroll grid's dining columns ("Com.", "P. Ti", "Tick") in every payroll state, and a
// RESPONSABLE KEM user's whole road through a ticket window, against the reference service
// with the "test" data set (payrolls 1 VERIFICADO, 2 PROCESADO, 3 REGISTRADO, 4 ANULADO).

#include "backend/Settings.h"
#include "backend/Transport.h"
#include "dining/TFormDetalleFechaHoraTalonario.h"
#include "dining/TFormFechaHoraTalonario.h"
#include "dining/TFormImprimirTicket.h"
#include "payroll/TabSheetGestionador.h"
#include "report/Paginate.h"
#include "rows/DataGrid.h"
#include "rows/RowSet.h"
#include "rows/RowSetModel.h"
#include "server_fixture/ServerFixture.h"
#include "support/ScriptedDialogs.h"
#include "support/ServiceTest.h"
#include "support/Widgets.h"
#include "support/SignIn.h"
#include "ui/DatePicker.h"
#include "ui/LoginState.h"

#include <QAbstractItemModel>
#include <QLineEdit>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Checks what a user signed in as "responsable" gets from each of the three dining columns of the
// payroll grid: the messages, previews and modal windows for every payroll. It also reads the
// grid's header titles to check the column order and the hint each title click shows. The last
// test takes one ticket window from creation through processing, printing and annulment. In all
// three tests the scripted dialogs answer modal windows and confirmations in the order they were
// queued.
const QString kNoProcesada = u"La planilla no ha sido procesado. Por favor procesar primero. Gracias!!!"_s;
// The "lista" column shows this message, while "parametrosTicket" and "imprimirTicket" show
// kNoProcesada instead, as the case table below sets out.
const QString kNoSeProcesado = u"La planilla no se procesado!!!"_s;

// Compares each row's idPlanilla text with the decimal form of the id and returns the first match,
// or -1 when no row has that id.
int rowOf(const RowSet& rows, int idPlanilla)
{
    const int c = rows.columnIndex(u"idPlanilla");
    for (int r = 0; r < rows.rowCount(); ++r)
        if (rows.text(r, c) == QString::number(idPlanilla))
            return r;
    return -1;
}

// Joins the texts of every page in page order, so one filter can search the whole document.
QStringList allTexts(const report::Document& doc)
{
    QStringList out;
    for (const report::Page& p : doc.pages)
        out << report::pageTexts(p);
    return out;
}

TEST(PayrollDiningColumns, EachColumnInEachState)
{
    // One click's expected outcome: the messages in the order shown, how many previews opened and
    // how many modal windows were shown.
    struct Case {
        const char* action;
        int idPlanilla;
        QStringList messages;
        size_t previews;
        size_t modals;
    };
    // "lista" previews payrolls 2 and 1 and shows kNoSeProcesado for 3 and 4; "parametrosTicket"
    // opens its modal only for payroll 1; "imprimirTicket" previews 2 and 1 and refuses 3 and 4.
    const Case cases[] = {
        {"lista", 3, {kNoSeProcesado}, 0, 0},
        {"lista", 2, {}, 1, 0},
        {"lista", 1, {}, 1, 0},
        {"lista", 4, {kNoSeProcesado}, 0, 0},
        {"parametrosTicket", 3, {kNoProcesada}, 0, 0},
        {"parametrosTicket", 2, {kNoProcesada}, 0, 0},
        {"parametrosTicket", 1, {}, 0, 1},
        {"parametrosTicket", 4, {kNoProcesada}, 0, 0},
        {"imprimirTicket", 3, {kNoProcesada}, 0, 0},
        {"imprimirTicket", 2, {}, 1, 0},
        {"imprimirTicket", 1, {}, 1, 0},
        {"imprimirTicket", 4, {kNoProcesada}, 0, 0},
    };
    initTransport();
    // One server and one sign-in serve all twelve cases; only the dialogs and windows are rebuilt
    // for each case.
    ServerFixture server;
    useService(server, u"responsable"_s);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.action) + " on payroll " + std::to_string(c.idPlanilla));
        // Built inside the loop, so the messages, previews and modals counted below belong to this
        // case alone.
        ScriptedDialogs dialogs;
        FreshWindows windows;
        TabSheetGestionador& page = payrollPage();
        // Loads the payroll rows before the lookup, so the row for c.idPlanilla exists in
        // MemDatasetPlanilla.
        CargarPlanilla();
        RowSet& rows = page.MemDatasetPlanilla();
        const int row = rowOf(rows, c.idPlanilla);
        // An ASSERT returns from the whole test body, so a missing payroll ends every later case
        // too.
        ASSERT_GE(row, 0);
        rows.setCurrentRow(row);

        // The action string names the clicked column; the current row picks the payroll it acts
        // on.
        page.DBGrid5CellClick(QString::fromLatin1(c.action));

        EXPECT_EQ(dialogs.messages(), c.messages);
        // No column in any state asks a yes/no question.
        EXPECT_TRUE(dialogs.questions().isEmpty());
        EXPECT_EQ(dialogs.previews.size(), c.previews);
        // Only windows shown as Modal are counted; the size is cast so both sides are qsizetype.
        EXPECT_EQ(dialogs.texts(ScriptedDialogs::Shown::Modal).size(), qsizetype(c.modals));
    }
}

TEST(PayrollDiningColumns, ColumnsHintsAndOrder)
{
    ScriptedDialogs dialogs;
    FreshWindows windows;
    TabSheetGestionador& page = payrollPage();
    // The grid is found by object name under the payroll page.
    auto* grid = child<DataGrid>(&page, "DBGrid5");
    QStringList titles;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        titles << grid->model()->headerData(c, Qt::Horizontal).toString();
    const qsizetype cheq = titles.indexOf(u"Cheq."_s);
    const qsizetype com = titles.indexOf(u"Com."_s);
    const qsizetype pti = titles.indexOf(u"P. Ti"_s);
    const qsizetype tick = titles.indexOf(u"Tick"_s);
    const qsizetype veri = titles.indexOf(u"Veri."_s);
    // On failure the message lists every title joined by "|", so the actual order can be read.
    EXPECT_TRUE(cheq < com && com < pti && pti < tick && tick < veri) << titles.join(u'|').toStdString();

    // Each title click shows one hint, so the three expected messages follow the order of this
    // loop.
    for (const char* column : {"lista", "parametrosTicket", "imprimirTicket"})
        page.DBGrid5TitleClick(QString::fromLatin1(column));
    EXPECT_EQ(dialogs.messages(), (QStringList{u"Permite imprimir reporte para el comedor "_s,
                                               u"Permite generar ticket"_s,
                                               u"Permite imprimir reporte de ticket"_s}));
}

// A RESPONSABLE KEM user adds a window to the verified payroll, processes it, prints the
// tickets (one page per day, the new pickup times) and annuls it.
TEST(PayrollDiningColumns, AddProcessPrintAndAnnulAWindow)
{
    initTransport();
    // A ServiceSession signs in as "responsable" for the length of this test.
    ServiceSession service(u"responsable"_s);
    ScriptedDialogs dialogs;
    TabSheetGestionador& page = payrollPage();
    CargarPlanilla();
    RowSet& payrolls = page.MemDatasetPlanilla();
    // Payroll 1 is the verified one, the only state in which "parametrosTicket" opens its window.
    payrolls.setCurrentRow(rowOf(payrolls, 1));

    // "P. Ti": the list opens modally; inside it the user adds a window
    TFormDetalleFechaHoraTalonario& list = FormDetalleFechaHoraTalonario();
    // Stays -1 unless the modal script runs, so the ASSERT after the click catches a list that
    // never opened.
    int before = -1;
    // Runs when the next modal window opens and receives that window; its return value stands for
    // the dialog's result.
    dialogs.modalScripts.push_back([&](QDialog* window) {
        EXPECT_EQ(window, &list);
        EXPECT_EQ(list.windowTitle(), u"Detalle de fechas para la generación de ticket para la planilla N°1"_s);
        // Reloads first so that before counts the rows that exist before the new window is added.
        CargarDetalleFechaHoraTalonario();
        before = list.MemDataset1.rowCount();
        list.ToolButton1Click();
        TFormFechaHoraTalonario* form = list.entryForm();
        child<QLineEdit>(form, "EditDescripcion")->setText(u"TALONARIO EXTRA"_s);
        // Asks for 3 tickets in a window from 09:00 to 10:00 on 2024-03-06.
        child<QLineEdit>(form, "EditCantidad")->setText(u"3"_s);
        auto* inicio = child<DatePicker>(form, "DateTimePicker1");
        inicio->setDate(QDate(2024, 3, 6));
        inicio->setTime(QTime(9, 0, 0));
        auto* fin = child<DatePicker>(form, "DateTimePicker2");
        fin->setDate(QDate(2024, 3, 6));
        fin->setTime(QTime(10, 0, 0));
        // Saving hides the entry form, which the next line checks.
        GrabarFechaHora(*form);
        EXPECT_FALSE(form->isVisible());
        // Reloads so the saved window is in MemDataset1 when the modal returns.
        CargarDetalleFechaHoraTalonario();
        // Closes the list as rejected, as if the user dismissed it, after the new row has been
        // loaded.
        return int(QDialog::Rejected);
    });
    page.DBGrid5CellClick(u"parametrosTicket"_s);
    ASSERT_GE(before, 0);
    RowSet& windowsRows = list.MemDataset1;
    // Exactly one row more than before: the window just saved.
    ASSERT_EQ(windowsRows.rowCount(), before + 1);
    const int last = windowsRows.rowCount() - 1;
    const int estado = windowsRows.columnIndex(u"estadoFechaHoraTalonario");
    EXPECT_EQ(windowsRows.text(last, estado), u"REGISTRADO"_s);
    // left(19) keeps "yyyy-MM-dd HH:mm:ss", so anything after the seconds does not affect the
    // comparison.
    EXPECT_EQ(windowsRows.text(last, windowsRows.columnIndex(u"fechaInicioTalonario")).left(19),
              u"2024-03-06 09:00:00"_s);

    // process it
    windowsRows.setCurrentRow(last);
    // Queued before the click; "procesar" uses this answer when it asks for confirmation.
    dialogs.confirmAnswers.push_back(true);
    list.DBGrid1CellClick(u"procesar"_s);
    EXPECT_EQ(windowsRows.text(windowsRows.rowCount() - 1, estado), u"PROCESADO"_s);

    // "Tick": the new day prints on a page of its own with its pickup times
    page.DBGrid5CellClick(u"imprimirTicket"_s);
    // The first preview of this test, since "parametrosTicket" opened a modal and not a preview.
    ASSERT_EQ(dialogs.previews.size(), 1u);
    const report::Document& doc = dialogs.previews[0];
    // Collects the day texts, meaning page texts that begin with "2024-03-0".
    QStringList days;
    for (const report::Page& p : doc.pages)
        for (const QString& t : report::pageTexts(p))
            if (t.startsWith(u"2024-03-0"))
                days << t;
    // Equal counts mean each page carries one day text, that is, one page per day.
    EXPECT_EQ(int(doc.pages.size()), days.size());
    EXPECT_TRUE(days.contains(u"2024-03-06"_s)) << days.join(u'|').toStdString();
    // A text that begins with a space and then "09:" is a pickup time from the new window.
    EXPECT_FALSE(allTexts(doc).filter(QRegularExpression(u"^ 09:"_s)).isEmpty());

    // annul it: its pickup times are withdrawn
    windowsRows.setCurrentRow(windowsRows.rowCount() - 1);
    // The confirmation answer for "eliminar", which annuls the window.
    dialogs.confirmAnswers.push_back(true);
    list.DBGrid1CellClick(u"eliminar"_s);
    EXPECT_NE(windowsRows.text(windowsRows.rowCount() - 1, estado), u"PROCESADO"_s);
    page.DBGrid5CellClick(u"imprimirTicket"_s);
    // The second preview, printed after the annulment.
    ASSERT_EQ(dialogs.previews.size(), 2u);
    // filter with a string keeps texts containing it, so an empty result means no text names the
    // annulled day.
    EXPECT_TRUE(allTexts(dialogs.previews[1]).filter(u"2024-03-06"_s).isEmpty());
    // The whole walk shows no message box at all.
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(u'|').toStdString();
}

}  // namespace
