// The payroll page driven as a user drives it, against a private reference service with
// the "test" data set (payrolls 1 VERIFICADO, 2 PROCESADO, 3 REGISTRADO, 4 ANULADO).

#include "backend/LoadJsonRows.h"
#include "backend/PostForm.h"
#include "backend/Settings.h"
#include "backend/Transport.h"
#include "cashier/TFormImprimirCheque.h"
#include "payroll/TFormRegistroPlanilla.h"
#include "payroll/TabSheetGestionador.h"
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

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Exact texts the page shows for each outcome of an action; the tests compare the dialog log with
// them character for character, so a change of wording on the page must be made here too.
const QString kObtenidos = u"Los datos de caja fueron obtenidos sarisfactoriamente"_s;
const QString kYaProcesados = u"Los datos de caja ya fueron procesados!!!"_s;
const QString kYaSeEstaProcesando = u"La planilla ya se esta procesado!!!"_s;
const QString kNoProcesada = u"La planilla no ha sido procesado. Por favor procesar primero. Gracias!!!"_s;
const QString kNoSeProcesado = u"La planilla no se procesado!!!"_s;
const QString kYaVerificada = u"La planilla ya fue verificada NO puede anular. Gracias!!!"_s;

// Fixture for the scenario tests: signed in as "responsable" through ServiceTest, each test starts
// from the list of the four seeded payrolls as the page itself loaded it.
class PayrollPageTest : public ServiceTest {
protected:
    PayrollPageTest() : ServiceTest(u"responsable"_s) {}
    void SetUp() override
    {
        // The transport has to be ready before CargarPlanilla, which loads the list from the
        // service.
        initTransport();
        // The processing flag lives in loginState, not in the page, so a value left behind by an
        // earlier test would make the first "procesar" here be refused.
        loginState().Procesando = false;
        CargarPlanilla();
        // Four rows is the seeded set; any other count means the load went wrong, and every lookup
        // by id below would be misleading.
        ASSERT_EQ(rows().rowCount(), 4);
    }

    // The page's own dataset, so the helpers see exactly what the grid shows, including the
    // reloads the page performs after an action.
    RowSet& rows() { return page.MemDatasetPlanilla(); }

    // Linear scan that returns the first row whose text in the column equals value, or nullopt
    // when no row matches, e.g. an id the last load did not bring.
    std::optional<int> rowOf(const QString& column, const QString& value)
    {
        const int c = rows().columnIndex(column);
        for (int r = 0; r < rows().rowCount(); ++r)
            if (rows().text(r, c) == value)
                return r;
        return std::nullopt;
    }

    void select(int idPlanilla)
    {
        const auto row = rowOf(u"idPlanilla"_s, QString::number(idPlanilla));
        // ASSERT_TRUE here only leaves this helper; the calling test goes on with whatever row was
        // current before.
        ASSERT_TRUE(row) << "payroll " << idPlanilla;
        rows().setCurrentRow(*row);
    }

    QString stateOf(int idPlanilla)
    {
        const auto row = rowOf(u"idPlanilla"_s, QString::number(idPlanilla));
        // An empty string when the payroll is not in the list, so a missing row fails the caller's
        // comparison instead of dereferencing an empty optional.
        return row ? rows().text(*row, rows().columnIndex(u"estadoPlanilla")) : QString();
    }

    // Clicks an action cell of a payroll as the user would, after choosing OK or Cancel
    // in a confirmation that may follow.
    void click(const QString& action, int idPlanilla, bool confirmWith = true)
    {
        select(idPlanilla);
        // The answer is queued before the click because the confirmation is modal and is answered
        // from within DBGrid5CellClick.
        dialogs.confirmAnswers.push_back(confirmWith);
        page.DBGrid5CellClick(action);
        // Dropping an unused answer (actions that ask nothing) keeps it from answering the
        // confirmation of a later click.
        dialogs.confirmAnswers.clear();
    }

    void showActive()
    {
        // The page has to be the active window, because the visit tests work by moving keyboard
        // focus into and out of the grid.
        page.resize(1200, 600);
        page.show();
        page.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
    }

    // Bound once at construction to the page that payrollPage() returns; every helper and test
    // works on this same object.
    TabSheetGestionador& page = payrollPage();
};

// What every present action does in every state of a payroll.
TEST(PayrollStateTable, EachActionInEachState)
{
    // One row of the table: questions are the expected confirmation texts, messages the expected
    // information texts in order, stateAfter is read back from the service, and previews counts
    // the print previews opened.
    struct Case {
        const char* action;
        int idPlanilla;
        const char* state;            // the seeded state, for the failure message
        bool confirm;
        QStringList questions;
        QStringList messages;
        QString stateAfter;
        size_t previews;
    };
    const QStringList anular{u"Esta seguro que desea anular!!!"_s};
    const QStringList verificar{u"Esta seguro que desea verificar!!!"_s};
    // Reading a row: "cheque" on payroll 2 (PROCESADO) asks nothing, shows nothing and opens one
    // preview; "procesar" on payroll 4 (ANULADO) shows nothing and changes nothing.
    const Case cases[] = {
        {"procesar", 3, "REGISTRADO", true, {}, {kObtenidos}, u"PROCESADO"_s, 0},
        {"procesar", 2, "PROCESADO", true, {}, {kYaProcesados}, u"PROCESADO"_s, 0},
        {"procesar", 1, "VERIFICADO", true, {}, {kYaProcesados}, u"VERIFICADO"_s, 0},
        {"procesar", 4, "ANULADO", true, {}, {}, u"ANULADO"_s, 0},
        {"verificar", 3, "REGISTRADO", true, verificar, {kNoProcesada}, u"REGISTRADO"_s, 0},
        {"verificar", 2, "PROCESADO", true, verificar, {}, u"VERIFICADO"_s, 0},
        {"verificar", 2, "PROCESADO", false, verificar, {}, u"PROCESADO"_s, 0},
        {"verificar", 1, "VERIFICADO", true, verificar, {kNoProcesada}, u"VERIFICADO"_s, 0},
        {"verificar", 4, "ANULADO", true, verificar, {kNoProcesada}, u"ANULADO"_s, 0},
        {"anular", 3, "REGISTRADO", true, anular, {}, u"ANULADO"_s, 0},
        {"anular", 3, "REGISTRADO", false, anular, {}, u"REGISTRADO"_s, 0},
        {"anular", 2, "PROCESADO", true, anular, {}, u"ANULADO"_s, 0},
        {"anular", 1, "VERIFICADO", true, anular, {kYaVerificada}, u"VERIFICADO"_s, 0},
        {"anular", 4, "ANULADO", true, anular, {kYaVerificada}, u"ANULADO"_s, 0},
        {"cheque", 3, "REGISTRADO", true, {}, {kNoSeProcesado}, u"REGISTRADO"_s, 0},
        {"cheque", 2, "PROCESADO", true, {}, {}, u"PROCESADO"_s, 1},
        {"cheque", 1, "VERIFICADO", true, {}, {}, u"VERIFICADO"_s, 1},
        {"cheque", 4, "ANULADO", true, {}, {kNoSeProcesado}, u"ANULADO"_s, 0},
    };

    initTransport();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.action) + " on " + c.state + (c.confirm ? "" : " (Cancel)"));
        // A session of its own for each case; the state check after the lookup makes sure the case
        // really starts from the seeded state.
        ServiceSession service(u"responsable"_s);
        ScriptedDialogs dialogs;
        TabSheetGestionador& page = payrollPage();
        // Reset so that each "procesar" case is the first processing of its visit and is not
        // refused for an earlier case.
        loginState().Procesando = false;
        CargarPlanilla();

        RowSet& rows = page.MemDatasetPlanilla();
        const int idColumn = rows.columnIndex(u"idPlanilla");
        const int stateColumn = rows.columnIndex(u"estadoPlanilla");
        // Returns -1 for an id that is not loaded, which the ASSERT_GE below turns into a failure
        // of this case.
        auto rowOf = [&](int id) {
            for (int r = 0; r < rows.rowCount(); ++r)
                if (rows.text(r, idColumn) == QString::number(id))
                    return r;
            return -1;
        };
        const int row = rowOf(c.idPlanilla);
        ASSERT_GE(row, 0);
        ASSERT_EQ(rows.text(row, stateColumn), QString::fromLatin1(c.state));
        rows.setCurrentRow(row);
        // Exactly one answer per case; only "verificar" and "anular" ask, so for the other actions
        // it is left unused.
        dialogs.confirmAnswers.push_back(c.confirm);

        page.DBGrid5CellClick(QString::fromLatin1(c.action));

        EXPECT_EQ(dialogs.questions(), c.questions);
        EXPECT_EQ(dialogs.messages(), c.messages);
        EXPECT_EQ(dialogs.previews.size(), c.previews);
        // The waiting label has to be hidden again after each action, whether it succeeded or was
        // refused.
        EXPECT_FALSE(child<QLabel>(&page, "LabelProcesando")->isVisibleTo(&page));
        // Reloading compares stateAfter with what the service stored, not with what the page
        // changed locally.
        CargarPlanilla();   // what the service holds now
        EXPECT_EQ(rows.text(rowOf(c.idPlanilla), stateColumn), c.stateAfter);
    }
}

TEST_F(PayrollPageTest, OneProcessingPerVisitOfThePage)
{
    showActive();
    // The first focus on the grid; later, focus coming into the grid from another widget of the
    // page counts as a new visit.
    child<DataGrid>(&page, "DBGrid5")->setFocus(Qt::MouseFocusReason);

    // "Proc." on a processed payroll sends nothing but still uses up this visit.
    click(u"procesar"_s, 2);
    // The flag is set even though nothing was sent for the already processed payroll.
    EXPECT_TRUE(loginState().Procesando);
    click(u"procesar"_s, 3);
    // The second click of the same visit is refused with its own text and sends nothing, so
    // payroll 3 stays REGISTRADO on the service.
    EXPECT_EQ(dialogs.messages(), (QStringList{kYaProcesados, kYaSeEstaProcesando}));
    CargarPlanilla();
    EXPECT_EQ(stateOf(3), u"REGISTRADO"_s);

    // A window of its own over the page and back is not a new visit.
    QWidget other;
    // A separate top-level window with a focusable field: focus leaves the page's window and comes
    // back without passing through another widget of the page.
    QLineEdit edit(&other);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    edit.setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(edit.hasFocus());
    page.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
    EXPECT_TRUE(loginState().Procesando);

    // A payroll registered elsewhere meanwhile shows up when the page is entered again.
    PostForm(u"/grabarPlanilla.php"_s,
             {u"numeroPlanilla=9"_s, u"descripcionPlanilla=OTRA"_s, u"fechaInicialPlanilla=2024-06-03"_s,
              u"fechaFinalPlanilla=2024-06-28"_s, u"fechaInicioPlanillaDeCaja=2024-05-02"_s,
              u"fechaFinPlanillaDeCaja=2024-05-31"_s, u"idUsuario=3"_s, u"mes=JUNIO"_s});
    // Leaving the grid for another widget of the page by itself neither reloads nor resets the
    // flag.
    child<QToolButton>(&page, "BitBtn5")->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(rows().rowCount(), 4);
    // Coming back into the grid from within the page starts the new visit: the flag is cleared and
    // the list reloaded, now with the payroll posted above.
    child<DataGrid>(&page, "DBGrid5")->setFocus(Qt::TabFocusReason);
    EXPECT_FALSE(loginState().Procesando);
    EXPECT_EQ(rows().rowCount(), 5);

    // The new visit may process one payroll. The row current after the reload is the last
    // one, still REGISTRADO, so no second message follows.
    dialogs.log.clear();
    click(u"procesar"_s, 3);
    EXPECT_EQ(dialogs.messages(), QStringList{kObtenidos});
    EXPECT_EQ(stateOf(3), u"PROCESADO"_s);
    // The reload after processing leaves the last row current, index 4, the payroll posted above.
    EXPECT_EQ(rows().currentRow(), 4);
    // Second processing of this visit: refused with its own message, so payroll 5 stays
    // REGISTRADO.
    click(u"procesar"_s, 5);
    EXPECT_EQ(dialogs.messages(), (QStringList{kObtenidos, kYaSeEstaProcesando}));
    EXPECT_EQ(stateOf(5), u"REGISTRADO"_s);
}

TEST_F(PayrollPageTest, ServiceGoneMidWay)
{
    // With the service stopped before any action, every request of the page fails with
    // TransportError.
    server.stop();

    // Processing: the failure's own text, the waiting label stays, the reload then fails
    // to the general error handler.
    select(3);
    // The exception escapes the click handler; the failure's text has already been shown by then,
    // and the waiting label is never hidden again.
    EXPECT_THROW(page.DBGrid5CellClick(u"procesar"_s), TransportError);
    ASSERT_EQ(dialogs.messages().size(), 1);
    const QString failure = dialogs.messages().front();
    EXPECT_FALSE(failure.isEmpty());
    EXPECT_TRUE(child<QLabel>(&page, "LabelProcesando")->isVisibleTo(&page));
    EXPECT_EQ(child<QLabel>(&page, "LabelProcesando")->text(), u"La planilla se esta procesando, espere un momento por favor!!"_s);

    // Verify and annul show their failure too and still go on to reload the list.
    select(2);
    // Confirmations are answered before each click, since both actions ask before sending.
    dialogs.confirmAnswers.push_back(true);
    EXPECT_THROW(page.DBGrid5CellClick(u"verificar"_s), TransportError);
    select(3);
    dialogs.confirmAnswers.push_back(true);
    EXPECT_THROW(page.DBGrid5CellClick(u"anular"_s), TransportError);
    // Three identical texts: the failure text does not depend on the action that met it.
    EXPECT_EQ(dialogs.messages(), (QStringList{failure, failure, failure}));
    // The failed reloads leave the rows loaded before the service stopped in place.
    EXPECT_EQ(rows().rowCount(), 4);   // the rows already shown stay
}

TEST_F(PayrollPageTest, GridCellsAndTitlesReachTheirHandlers)
{
    showActive();
    DataGrid* grid = child<DataGrid>(&page, "DBGrid5");
    RowSetModel* model = grid->rowSetModel();

    // Title hints, present for some columns only.
    struct Title {
        // An empty hint means a click on that column's title shows nothing at all.
        QString field;
        QStringList hint;
    };
    const Title titles[] = {
        {u"procesar"_s, {u"Permite generar planilla "_s}},
        {u"cheque"_s, {u"Permite imprimir cheques"_s}},
        {u"verificar"_s, {u"Permite concluir una planilla"_s}},
        {u"anular"_s, {u"Permite anular una planilla"_s}},
        {u"estadoPlanilla"_s, {}},
    };
    for (const Title& t : titles) {
        dialogs.log.clear();
        // columnOfField maps a dataset field to its visible grid column, negative when the grid
        // does not show it.
        const int column = model->columnOfField(t.field);
        ASSERT_GE(column, 0) << t.field.toStdString();
        QHeaderView* header = grid->horizontalHeader();
        // The middle of the title section, in header viewport coordinates, so the click lands on
        // that column whatever the widths are.
        const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                        header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
        EXPECT_EQ(dialogs.messages(), t.hint) << t.field.toStdString();
    }

    // A click on the "Cheq." cell of the REGISTRADO payroll makes that row current first.
    dialogs.log.clear();
    // modelRow turns the dataset row into the grid's row, which need not be the same index.
    const int row = model->modelRow(*rowOf(u"idPlanilla"_s, u"3"_s));
    const QModelIndex cell = model->index(row, model->columnOfField(u"cheque"_s));
    // Scrolled into view first so that visualRect is on screen and the click reaches the cell.
    grid->scrollTo(cell);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
    // The click made payroll 3 current before the handler ran, so the refusal is about payroll 3
    // and not the row current before.
    EXPECT_EQ(rows().text(u"idPlanilla"), u"3"_s);
    EXPECT_EQ(dialogs.messages(), QStringList{kNoSeProcesado});

    // From the keyboard: Enter on the "Veri." cell of the PROCESADO payroll, then Cancel.
    dialogs.log.clear();
    // Queued before the key press; the confirmation opens inside the Return handling.
    dialogs.confirmAnswers.push_back(false);
    grid->setFocus(Qt::TabFocusReason);
    grid->setCurrentIndex(model->index(model->modelRow(*rowOf(u"idPlanilla"_s, u"2"_s)),
                                       model->columnOfField(u"verificar"_s)));
    // Return on the current cell acts like a click on it, including making its row current.
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(rows().text(u"idPlanilla"), u"2"_s);
    EXPECT_EQ(dialogs.questions(), QStringList{u"Esta seguro que desea verificar!!!"_s});
    // Cancel ends the action without any information message.
    EXPECT_TRUE(dialogs.messages().isEmpty());
}

TEST_F(PayrollPageTest, RegisterProcessVerifyAndPrintCheques)
{
    // Log in as the service's RESPONSABLE KEM user.
    ASSERT_EQ(signIn(u"responsable"_s), 3);
    ASSERT_EQ(loginState().Perfiles, QStringList{u"RESPONSABLE KEM"_s});

    // Register payroll 12 for June.
    dialogs.modalScripts.push_back([](QDialog* window) {
        auto* f = static_cast<TFormRegistroPlanilla*>(window);
        QTest::keyClicks(child<QLineEdit>(f, "EditNumeroPlanilla"), u"12"_s);
        QTest::keyClicks(child<QLineEdit>(f, "EditDescripcionPlanilla"), u"beca comedor junio"_s);
        child<QComboBox>(f, "ComboBoxMes")->setCurrentText(u"JUNIO"_s);
        child<DatePicker>(f, "DateTimePickerFechaInicialPlanilla")->setDate(QDate(2024, 6, 3));
        child<DatePicker>(f, "DateTimePickerfechaFinalPlanilla")->setDate(QDate(2024, 6, 28));
        child<DatePicker>(f, "DateTimePickerfechaInicioPlanillaDeCaja")->setDate(QDate(2024, 5, 2));
        child<DatePicker>(f, "DateTimePickerFechaFinPlanillaDeCaja")->setDate(QDate(2024, 5, 31));
        child<QPushButton>(f, "SpeedButton1")->click();
        return f->result();
    });
    // Opens the registration window; the page reloads the list afterwards, which is how payroll 12
    // appears.
    page.ToolButton8Click();
    const auto row = rowOf(u"numeroPlanilla"_s, u"12"_s);
    ASSERT_TRUE(row);
    rows().setCurrentRow(*row);
    const QString id = rows().text(u"idPlanilla");
    EXPECT_EQ(rows().text(u"estadoPlanilla"), u"REGISTRADO"_s);
    // The form upper-cases the description before sending it.
    EXPECT_EQ(rows().text(u"descripcionPlanilla"), u"BECA COMEDOR JUNIO"_s);
    EXPECT_EQ(rows().text(u"mes"), u"JUNIO"_s);
    EXPECT_EQ(rows().text(u"fechaInicialPlanilla"), u"2024-06-03"_s);
    EXPECT_EQ(rows().text(u"fechaFinPlanillaDeCaja"), u"2024-05-31"_s);

    // Process it: it is the last row, so after the reload the current row is processed.
    click(u"procesar"_s, id.toInt());
    // The second message comes from the reload that leaves this, the last row, current and already
    // processed.
    EXPECT_EQ(dialogs.messages(), (QStringList{kObtenidos, kYaProcesados}));
    EXPECT_EQ(stateOf(id.toInt()), u"PROCESADO"_s);

    click(u"verificar"_s, id.toInt());
    EXPECT_EQ(stateOf(id.toInt()), u"VERIFICADO"_s);

    // Its cheques: one per cheque line the service holds for the payroll.
    RowSet lines;
    lines.addTextColumn(u"ci"_s, 20);
    // sameNames maps the JSON key "ci" to the column of the same name.
    LoadJsonRows(PostForm(u"/imprimirCheque.php"_s, {u"idPlanilla="_s + id}), lines, sameNames({"ci"}));
    ASSERT_GT(lines.rowCount(), 0);

    click(u"cheque"_s, id.toInt());
    ASSERT_EQ(dialogs.previews.size(), 1u);
    int cheques = 0;
    // Counts the payee lines over all pages of the preview; each printed cheque has exactly one.
    for (const report::Page& p : dialogs.previews.front().pages)
        for (const report::Primitive& item : p.items)
            if (const auto* text = std::get_if<report::TextItem>(&item))
                cheques += text->text == u"Páguese a la orden de:"_s;
    EXPECT_EQ(cheques, lines.rowCount());
    // The cheque form's dataset holds the same number of lines the service returned.
    EXPECT_EQ(FormImprimirCheque().MemDataset1.rowCount(), lines.rowCount());
}

}  // namespace
