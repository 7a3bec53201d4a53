// The holders page of the payroll page: the filter, the edit of a holder's CI and account
// (exact bodies through the capture server), the RESPONSABLE KEM entry and the holders report.

#include "ServerFixture.h"
#include "backend/PostForm.h"
#include "backend/Settings.h"
#include "backend/Transport.h"
#include "folders/TFormBuscarFacultadTipoGestion.h"
#include "payroll/RLReportBecarios.h"
#include "payroll/TabSheetBecarios.h"
#include "payroll/TabSheetGestionador.h"
#include "report/Document.h"
#include "rows/DataGrid.h"
#include "rows/RowSet.h"
#include "rows/RowSetModel.h"
#include "support/CaptureServer.h"
#include "support/ReportChecks.h"
#include "support/ScriptedDialogs.h"
#include "support/ServiceTest.h"
#include "support/Widgets.h"
#include "support/SignIn.h"
#include "ui/FailureWays.h"
#include "ui/LoginState.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QString kIntroce = u"Por favor introce datos para la busqueda!!"_s;
const QString kModificar = u"Esta seguro que desea Modificar!!!"_s;

// id, name, ci, kem, faculty, type, state, start, end, account, glosa
const QStringList kHolders[] = {
    {u"11"_s, u"ANA PEREZ ROJAS"_s, u"4001"_s, u"202100001"_s, u"INGENIERIA"_s, u"NUEVO"_s, u"APROBADO"_s,
     u"2024-02-01"_s, u"2024-12-31"_s, u"1000-1"_s, u"sin glosa"_s},
    {u"12"_s, u"Luis Perez Mamani"_s, u"4002"_s, u"202100002"_s, u"INGENIERIA"_s, u"RENOVANTE"_s, u"APROBADO"_s,
     u"2024-02-01"_s, u"2024-06-30"_s, u"1000-2"_s, QString()},
    {u"13"_s, u"MARIA QUISPE"_s, u"4003"_s, u"202100003"_s, u"MEDICINA"_s, u"RENOVANTE"_s, u"APROBADO"_s,
     u"2024-03-01"_s, u"2024-12-31"_s, u"1000-3"_s, QString()},
    {u"14"_s, u"JOSÉ PEREZ"_s, u"4004"_s, u"202100004"_s, u"MEDICINA"_s, u"NUEVO"_s, u"APROBADO"_s,
     u"2024-03-01"_s, u"2024-09-30"_s, u"1000-4"_s, QString()},
};

void fillHolders(RowSet& rows)
{
    const QString names[] = {u"id"_s, u"nombreCompleto"_s, u"ci"_s, u"kem"_s, u"facultad"_s, u"renovante"_s,
                             u"estadoPostulacion"_s, u"fechaInicial"_s, u"fechaFinal"_s, u"cuenta"_s, u"glosa"_s};
    rows.clear();
    int numero = 0;
    for (const QStringList& h : kHolders) {
        rows.append();
        rows.setText(u"numero", QString::number(++numero));
        for (int i = 0; i < 11; ++i)
            rows.setText(names[i], h[i]);
        rows.post();
    }
    rows.first();
}

QByteArray bodyOf(const QByteArray& request)
{
    return request.mid(request.indexOf("\r\n\r\n") + 4);
}

QStringList visibleIds(const RowSet& rows)
{
    QStringList ids;
    for (int i = 0; i < rows.visibleCount(); ++i)
        ids << rows.text(rows.visibleRow(i), rows.columnIndex(u"id"));
    return ids;
}

class HoldersPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        initTransport();
        settings().serverBaseUrl = capture.baseUrl();
        fillHolders(rows());
    }

    RowSet& rows() { return page.MemDatasetBecarios(); }
    DataGrid* grid() { return child<DataGrid>(&page, "DBGrid4"); }
    QLineEdit* edit(const char* name) { return child<QLineEdit>(&page, name); }
    QPushButton* button(const char* name) { return child<QPushButton>(&page, name); }

    void selectColumn(const QString& field)
    {
        RowSetModel* model = grid()->rowSetModel();
        for (int c = 0; c < model->columnCount(); ++c) {
            grid()->setCurrentIndex(model->index(0, c));
            if (grid()->selectedField() == field)
                return;
        }
        FAIL() << "no column " << field.toStdString();
    }

    void filter(const QString& text)
    {
        edit("Edit14")->setText(text);
        page.Button4Click();
    }

    QString cellOf(int row, const char* column) { return rows().text(row, rows().columnIndex(QString::fromLatin1(column))); }

    bool editsOpen()
    {
        return !edit("DBEdit2")->isReadOnly() && !edit("DBEdit3")->isReadOnly() && button("Button5")->isEnabled()
            && button("Button6")->isEnabled();
    }
    bool editsClosed()
    {
        return edit("DBEdit2")->isReadOnly() && edit("DBEdit3")->isReadOnly() && !button("Button5")->isEnabled()
            && !button("Button6")->isEnabled() && edit("DBEdit1")->isReadOnly() && edit("DBEdit4")->isReadOnly();
    }

    // Clicks "Editar" on a row and types a CI and an account.
    void openAndType(int row, const QString& ci, const QString& cuenta)
    {
        rows().setCurrentRow(row);
        page.DBGrid4CellClick(u"modificar"_s);
        ASSERT_TRUE(editsOpen());
        edit("DBEdit2")->setText(ci);
        edit("DBEdit3")->setText(cuenta);
    }

    CaptureServer capture;
    ScriptedDialogs dialogs;
    FreshWindows windows;
    TabSheetBecarios& page = holdersPage();
};

TEST_F(HoldersPage, FilterOnTheSelectedColumn)
{
    struct Case {
        const char* column;
        QString text;
        QStringList ids;
    };
    const Case cases[] = {
        // case-sensitive: "Luis Perez" holds "Perez", not "PEREZ"
        {"nombreCompleto", u"PEREZ"_s, {u"11"_s, u"14"_s}},
        {"nombreCompleto", u"Perez"_s, {u"12"_s}},
        // accented letters match as themselves, letter case still counts
        {"nombreCompleto", u"SÉ P"_s, {u"14"_s}},
        {"nombreCompleto", u"sé"_s, {}},
        {"renovante", u"RENOV"_s, {u"12"_s, u"13"_s}},
        {"kem", u"00003"_s, {u"13"_s}},
        {"fechaFinal", u"12-31"_s, {u"11"_s, u"13"_s}},
        // a column the filter does not look into lets every row pass
        {"facultad", u"NADA"_s, {u"11"_s, u"12"_s, u"13"_s, u"14"_s}},
        {"nombreCompleto", u"%"_s, {u"11"_s, u"12"_s, u"13"_s, u"14"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.column) + " " + c.text.toStdString());
        filter(u"%"_s);   // all rows back, so that any column can be chosen
        selectColumn(QString::fromLatin1(c.column));
        filter(c.text);
        EXPECT_EQ(visibleIds(rows()), c.ids);
    }
    EXPECT_TRUE(dialogs.messages().isEmpty());

    // An empty text says so and leaves the rows as they were.
    selectColumn(u"renovante"_s);
    filter(u"RENOVANTE"_s);
    filter(QString());
    EXPECT_EQ(dialogs.messages(), QStringList{kIntroce});
    EXPECT_EQ(visibleIds(rows()), (QStringList{u"12"_s, u"13"_s}));

    // Enter in the box filters as the button does.
    filter(u"%"_s);
    selectColumn(u"kem"_s);
    edit("Edit14")->setText(u"00003"_s);
    QTest::keyClick(edit("Edit14"), Qt::Key_Return);
    EXPECT_EQ(visibleIds(rows()), QStringList{u"13"_s});
}

TEST_F(HoldersPage, GrabarPostsTheEditedHolderAndStoresIt)
{
    EXPECT_TRUE(editsClosed());
    openAndType(1, u"9999 LP"_s, u"2000-55"_s);
    EXPECT_EQ(edit("DBEdit1")->text(), u"Luis Perez Mamani"_s);

    // Cancel in the question: nothing sent, the edits stay open with what was typed.
    dialogs.confirmAnswers = {false};
    page.Button5Click();
    EXPECT_TRUE(capture.requests().empty());
    EXPECT_TRUE(editsOpen());
    EXPECT_EQ(edit("DBEdit2")->text(), u"9999 LP"_s);

    // The current row moves meanwhile: the edited holder is still the one posted and stored.
    rows().setCurrentRow(2);
    dialogs.confirmAnswers = {true};
    page.Button5Click();
    EXPECT_EQ(dialogs.questions(), (QStringList{kModificar, kModificar}));
    ASSERT_EQ(capture.requests().size(), 1u);
    EXPECT_TRUE(capture.lastRequest().startsWith("POST /modificarBecario.php "));
    EXPECT_EQ(bodyOf(capture.lastRequest()), "id=12&nombreCompleto=Luis%20Perez%20Mamani&ci=9999%20LP&cuenta=2000-55");
    EXPECT_EQ(cellOf(1, "ci"), u"9999 LP"_s);
    EXPECT_EQ(cellOf(1, "cuenta"), u"2000-55"_s);
    EXPECT_EQ(cellOf(2, "ci"), u"4003"_s);
    EXPECT_EQ(cellOf(2, "cuenta"), u"1000-3"_s);
    EXPECT_TRUE(editsClosed());
    // The edits follow the current row again.
    EXPECT_EQ(edit("DBEdit2")->text(), u"4003"_s);
    EXPECT_TRUE(dialogs.messages().isEmpty());
}

TEST_F(HoldersPage, CancelarSendsNothingAndKeepsTheRow)
{
    openAndType(0, u"1"_s, u"2"_s);
    page.Button6Click();
    EXPECT_TRUE(editsClosed());
    EXPECT_TRUE(capture.requests().empty());
    EXPECT_EQ(cellOf(0, "ci"), u"4001"_s);
    EXPECT_EQ(edit("DBEdit2")->text(), u"4001"_s);
    EXPECT_EQ(edit("DBEdit3")->text(), u"1000-1"_s);
}

// A failed or refused update keeps the stored CI and account, says why and closes the edits.
TEST_F(HoldersPage, FailureOrRefusalKeepsTheStoredValues)
{
    struct Case {
        const char* name;
        bool serviceDown;
        QByteArray answer;
        bool anyText;          // the failure's own text, whatever the transport says
    };
    const Case cases[] = {
        {"refused", false, "negativo", false},
        {"service down", true, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const qsizetype before = dialogs.messages().size();
        settings().serverBaseUrl = c.serviceDown ? u"http://127.0.0.1:"_s + QString::number(CaptureServer::closedPort())
                                                 : capture.baseUrl();
        if (!c.serviceDown)
            capture.reply(CaptureServer::response("200 OK", c.answer));
        openAndType(0, u"7777"_s, u"3000-1"_s);
        dialogs.confirmAnswers = {true};
        page.Button5Click();
        const QStringList shown = dialogs.messages().mid(before);
        ASSERT_EQ(shown.size(), 1);
        if (c.anyText) {
            EXPECT_FALSE(shown[0].isEmpty());
            EXPECT_NE(shown[0], refusedText);
        } else {
            EXPECT_EQ(shown[0], refusedText);
        }
        EXPECT_EQ(cellOf(0, "ci"), u"4001"_s);
        EXPECT_EQ(cellOf(0, "cuenta"), u"1000-1"_s);
        EXPECT_TRUE(editsClosed());
        EXPECT_EQ(edit("DBEdit2")->text(), u"4001"_s);
        EXPECT_EQ(edit("DBEdit3")->text(), u"1000-1"_s);
    }
}

TEST_F(HoldersPage, ReportGroupsTheShownHoldersByFaculty)
{
    const QDateTime at(QDate(2024, 5, 6), QTime(9, 30, 15));
    expectGolden(PrepararReporteBecarios(rows(), at), "payroll", "becarios");

    // It prints what the filter shows.
    selectColumn(u"renovante"_s);
    filter(u"RENOV"_s);
    const QString filtered = report::dumpDocument(PrepararReporteBecarios(rows(), at));
    EXPECT_TRUE(filtered.contains(u"MARIA QUISPE"_s));
    EXPECT_FALSE(filtered.contains(u"ANA PEREZ ROJAS"_s));

    // The print button opens the preview.
    child<QToolButton>(&page, "ToolButton6")->click();
    EXPECT_EQ(dialogs.previews.size(), 1u);
}

// Choosing RESPONSABLE KEM: the payroll list is loaded and the holders page comes first.
TEST(HoldersDispatch, ResponsableKemLandsOnTheHoldersPage)
{
    initTransport();
    ServiceSession service(u"responsable"_s);
    ScriptedDialogs dialogs;
    TabSheetGestionador& page = payrollPage();
    auto* inner = child<QStackedWidget>(&page, "PageControl2");
    ASSERT_EQ(inner->indexOf(child<QWidget>(&page, "becarios")), 0);
    ASSERT_EQ(inner->indexOf(child<QWidget>(&page, "planillas")), 1);
    inner->setCurrentIndex(1);

    bool shown = false;
    page.enterForProfile([&] { shown = true; });
    EXPECT_TRUE(shown);
    EXPECT_EQ(inner->currentWidget()->objectName(), u"becarios"_s);
    EXPECT_EQ(page.MemDatasetPlanilla().rowCount(), 4);
    EXPECT_TRUE(holdersPage().MemDatasetBecarios().isEmpty());
    EXPECT_FALSE(child<QToolButton>(&page, "BitBtn8")->isHidden());
    // The search button opens the faculty, type and year window in its holders mode, with
    // an empty year, and the search fills this page's holders with what the service gives.
    const QByteArray expected = PostForm(u"/gestionadorBuscarFacultadTipoGestion.php"_s,
                                         {u"facultad=%"_s, u"tipo=NUEVO"_s, u"gestion=2024"_s});
    dialogs.modalScripts.push_back([&](QDialog* window) {
        auto* search = qobject_cast<TFormBuscarFacultadTipoGestion*>(window);
        EXPECT_NE(search, nullptr);
        if (!search)
            return int(QDialog::Rejected);
        EXPECT_EQ(search->Estado, 2);
        EXPECT_EQ(search->holdersTarget(), &holdersPage().MemDatasetBecarios());
        EXPECT_TRUE(child<QLineEdit>(search, "EditGestion")->text().isEmpty());
        child<QComboBox>(search, "ComboBoxFacultad")->setCurrentText(u"%"_s);
        child<QComboBox>(search, "ComboBoxTipo")->setCurrentText(u"NUEVO"_s);
        child<QLineEdit>(search, "EditGestion")->setText(u"2024"_s);
        search->SpeedButton1Click();
        return search->result();
    });
    EXPECT_FALSE(child<QToolButton>(&page, "ToolButton5")->isHidden());
    // Left by an earlier folder search: the holders search readies its own mode and year.
    FormBuscarFacultadTipoGestion().Estado = 1;
    child<QLineEdit>(&FormBuscarFacultadTipoGestion(), "EditGestion")->setText(u"1999"_s);
    child<QToolButton>(&page, "ToolButton5")->click();
    EXPECT_TRUE(dialogs.modalScripts.empty());
    EXPECT_EQ(holdersPage().MemDatasetBecarios().rowCount(), int(expected.count("\"id\"")));

    inner->setCurrentIndex(1);
    child<QToolButton>(&page, "BitBtn8")->click();
    EXPECT_EQ(inner->currentWidget()->objectName(), u"becarios"_s);
}

} // namespace
