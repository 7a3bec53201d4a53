// The five payroll reports: their layouts over a small two-faculty fixture (golden listings
// beside this file), one PDF read back, the grid's gate over the payroll states, and the
// loads against velunda-server's test data set.
#include "ServerFixture.h"
#include "backend/Settings.h"
#include "payroll/EstadisticaFacultadDias.h"
#include "payroll/TFormDetallePlanillaparaBanco.h"
#include "payroll/TFormDetalleTotalPlanilla.h"
#include "payroll/TFormImprimirDetalleMes.h"
#include "payroll/TFormReporteGeneral.h"
#include "payroll/TabSheetGestionador.h"
#include "report/Painter.h"
#include "rows/RowSet.h"
#include "support/CaptureServer.h"
#include "support/ReportChecks.h"
#include "support/ScriptedDialogs.h"
#include "support/ServiceTest.h"
#include "support/Widgets.h"
#include "support/SignIn.h"

#include <QFile>
#include <QRegularExpression>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A fixed print time, so that the prepared reports match their golden listings on any run.
const QDateTime printedAt(QDate(2024, 4, 30), QTime(10, 15, 0));

// kem, nombreCompleto, ci, dias, monto, recibo, numeroCheque, cuenta, facultad
const std::vector<QStringList> kHolders = {
    {u"202400001"_s, u"ANA PEREZ"_s, u"6000001"_s, u"20"_s, u"1500"_s, u"100001"_s, u"1001"_s, u"10000001"_s, u"FACULTAD DE INGENIERIA"_s},
    {u"202400002"_s, u"LUIS ROJAS"_s, u"6000002"_s, u"3"_s, u"115"_s, u"100002"_s, u""_s, u"10000002"_s, u"FACULTAD DE INGENIERIA"_s},
    {u"202400003"_s, u"EVA QUISPE"_s, u"6000003"_s, u"22"_s, u"2000"_s, u"100003"_s, u"1002"_s, u"10000003"_s, u"FACULTAD DE MEDICINA"_s},
};

// Replaces the rows with the three holders; only columns the report's dataset has are filled, so
// one fixture serves every report, while "mes" is always set and "fechaFinal" gets a fixed value
// when present.
void fill(RowSet& rows, const QString& mes)
{
    rows.clear();
    const QString names[] = {u"kem"_s, u"nombreCompleto"_s, u"ci"_s, u"dias"_s, u"monto"_s, u"recibo"_s,
                             u"numeroCheque"_s, u"cuenta"_s, u"facultad"_s};
    for (const QStringList& h : kHolders) {
        rows.append();
        rows.setText(u"mes", mes);
        // Nine names, matching the nine values of each holder.
        for (int i = 0; i < 9; ++i)
            if (rows.columnIndex(names[i]) >= 0)
                rows.setText(names[i], h[i]);
        if (rows.columnIndex(u"fechaFinal") >= 0)
            rows.setText(u"fechaFinal", u"2024-12-31"_s);
        // Commits the appended row to the dataset.
        rows.post();
    }
}

class PayrollReports : public ::testing::Test {
protected:
    // US English formatting, so amounts appear as e.g. 1,615.00 with comma thousands and a point
    // for decimals.
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    FreshWindows windows;
};

TEST_F(PayrollReports, TotalForTheCashierGroupsByFacultyWithSubtotals)
{
    TFormDetalleTotalPlanilla& form = FormDetalleTotalPlanilla();
    // Month 9, which the report prints as a month name.
    fill(form.MemDataset1, u"9"_s);
    const report::Document doc = form.prepare(printedAt);
    ASSERT_EQ(doc.pages.size(), 2u);   // one page per faculty
    expectGolden(doc, "payroll", "total_caja");
    const QStringList first = report::pageTexts(doc.pages[0]);
    const QStringList second = report::pageTexts(doc.pages[1]);
    EXPECT_TRUE(first.contains(u"SEPTIEMPRE"_s));
    // Engineering's subtotal: 1500 + 115 = 1615; with medicine's 2000 the grand total is 3615.
    EXPECT_TRUE(first.contains(u"1,615.00"_s));          // the faculty's sum
    EXPECT_FALSE(first.contains(u"3,615.00"_s));
    EXPECT_TRUE(second.contains(u"2,000.00"_s));
    EXPECT_TRUE(second.contains(u"3,615.00"_s));         // the grand total, once, at the end
    EXPECT_TRUE(second.contains(u"3"_s));                // holders counted
    // numbering starts again for each faculty
    EXPECT_EQ(first.mid(first.indexOf(u"ANA PEREZ"_s) - 1, 1), QStringList{u"1"_s});
    EXPECT_EQ(second.mid(second.indexOf(u"EVA QUISPE"_s) - 1, 1), QStringList{u"1"_s});
}

// A faculty longer than a page: every page says which faculty it shows, under the column
// titles, and where it stands among the pages; the numbering runs on over the break.
TEST_F(PayrollReports, AFacultyOverSeveralPagesSaysSoOnEveryPage)
{
    // Both grouped reports get 70 holders of one faculty, each of 100, enough to run over a page.
    for (RowSet* rows : {&FormDetalleTotalPlanilla().MemDataset1, &FormImprimirDetalleMes().MemDataset1}) {
        rows->clear();
        for (int i = 1; i <= 70; ++i) {
            rows->append();
            rows->setText(u"mes", u"9"_s);
            rows->setText(u"nombreCompleto", u"BECARIO %1"_s.arg(i));
            rows->setText(u"monto", u"100"_s);
            rows->setText(u"facultad", u"FACULTAD DE INGENIERIA"_s);
            rows->post();
        }
    }
    for (const report::Document& doc : {FormDetalleTotalPlanilla().prepare(printedAt), FormImprimirDetalleMes().prepare(printedAt)}) {
        const int pages = int(doc.pages.size());
        ASSERT_GE(pages, 2);
        int lastNumber = 0;
        for (int p = 0; p < pages; ++p) {
            SCOPED_TRACE(p + 1);
            const QStringList texts = report::pageTexts(doc.pages[size_t(p)]);
            EXPECT_TRUE(texts.contains(p == 0 ? u"FACULTAD DE INGENIERIA"_s : u"FACULTAD DE INGENIERIA (continuación)"_s));
            EXPECT_TRUE(texts.contains(u"Nombre Completo"_s));
            EXPECT_TRUE(texts.contains(u"Página %1 de %2"_s.arg(p + 1).arg(pages)));
            // The first holder on the page; the text before it is its number, which must follow
            // the last number of the previous page.
            const qsizetype first = texts.indexOf(QRegularExpression(u"^BECARIO \\d+$"_s));
            // Greater than 0 so that the number before it can be read.
            ASSERT_GT(first, 0);
            EXPECT_EQ(texts[first - 1].toInt(), lastNumber + 1);
            lastNumber = texts[texts.lastIndexOf(QRegularExpression(u"^BECARIO \\d+$"_s)) - 1].toInt();
        }
        // 70 rows numbered without restarting end at 70.
        EXPECT_EQ(lastNumber, 70);
    }
}

TEST_F(PayrollReports, BankPrintsItsCountWithTheAmountMask)
{
    TFormDetallePlanillaparaBanco& form = FormDetallePlanillaparaBanco();
    // Month 13, which is not a month, so it is printed unchanged.
    fill(form.MemDataset1, u"13"_s);
    const report::Document doc = form.prepare(printedAt);
    ASSERT_EQ(doc.pages.size(), 2u);
    expectGolden(doc, "payroll", "banco");
    const QStringList last = report::pageTexts(doc.pages[1]);
    // The holder count, 3, printed through the amount mask with two decimals.
    EXPECT_TRUE(last.contains(u"3.00"_s));
    EXPECT_TRUE(last.contains(u"13"_s));                 // not a month: as it stands
    // The last holder's account shows on the last page, the medicine page.
    EXPECT_TRUE(last.contains(u"10000003"_s));
}

TEST_F(PayrollReports, MonthDetailAndGeneralAndStatistics)
{
    TFormImprimirDetalleMes& month = FormImprimirDetalleMes();
    fill(month.MemDataset1, u"3"_s);
    const report::Document detail = month.prepare(printedAt);
    ASSERT_EQ(detail.pages.size(), 2u);
    expectGolden(detail, "payroll", "detalle_mes");
    // The fixed "fechaFinal" that fill sets appears on the second page.
    EXPECT_TRUE(report::pageTexts(detail.pages[1]).contains(u"2024-12-31"_s));

    TFormReporteGeneral& general = FormReporteGeneral();
    fill(general.MemDataset1, u"4"_s);
    const report::Document racion = general.prepare(printedAt);
    // The general report is not grouped by faculty, so the three holders share one page.
    ASSERT_EQ(racion.pages.size(), 1u);                  // not grouped
    expectGolden(racion, "payroll", "reporte_general");
    const QStringList texts = report::pageTexts(racion.pages[0]);
    EXPECT_EQ(texts.count(u"2"_s), 3 + 1);               // "2" for each of the 3 holders, and row 2's number
    EXPECT_FALSE(texts.contains(u"20"_s));                // the loaded days are not printed
    EXPECT_FALSE(texts.contains(u"Universidad Orvante"_s));

    EstadisticaFacultadDiasReport& stats = estadisticaFacultadDiasReport();
    RowSet& rows = stats.MemDatasetEstadisticaFacultadDias;
    rows.clear();
    // Faculty, days and count per row; the two engineering rows test that one faculty can have
    // several day values.
    for (const auto& [facultad, dias, cantidad] : {std::tuple{"FACULTAD DE INGENIERIA", "20", "1200"},
                                                   std::tuple{"FACULTAD DE INGENIERIA", "3", "1"},
                                                   std::tuple{"FACULTAD DE MEDICINA", "22", "34"}}) {
        rows.append();
        rows.setText(u"facultad", QString::fromUtf8(facultad));
        rows.setText(u"dias", QString::fromUtf8(dias));
        rows.setText(u"cantidad", QString::fromUtf8(cantidad));
        rows.setText(u"mes", u"12"_s);
        rows.post();
    }
    const report::Document estadistica = stats.prepare(printedAt);
    ASSERT_EQ(estadistica.pages.size(), 1u);
    expectGolden(estadistica, "payroll", "estadistica_facultad_dias");
    const QStringList s = report::pageTexts(estadistica.pages[0]);
    // The counts' sum, 1200 + 1 + 34 = 1235, with its thousands separator.
    EXPECT_TRUE(s.contains(u"1,235"_s));
    // Month 12 printed as a month name.
    EXPECT_TRUE(s.contains(u"DICIEMBRE"_s));
}

TEST_F(PayrollReports, PdfReadsBackTheFooterWholeAndBothBarcodeKinds)
{
    // Needs pdftotext, pdftoppm and zbarimg on the PATH; each run is waited for with a timeout.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TFormDetalleTotalPlanilla& total = FormDetalleTotalPlanilla();
    TFormImprimirDetalleMes& month = FormImprimirDetalleMes();
    fill(total.MemDataset1, u"9"_s);
    fill(month.MemDataset1, u"9"_s);
    for (const auto& [doc, name] : {std::pair{total.prepare(printedAt), "caja"}, std::pair{month.prepare(printedAt), "mes"}}) {
        const QString pdf = dir.filePath(QString::fromLatin1(name) + u".pdf"_s);
        QString error;
        ASSERT_TRUE(report::writePdf(doc, pdf, &error)) << error.toStdString();

        QProcess pdftotext;
        pdftotext.start(u"pdftotext"_s, {pdf, u"-"_s});
        ASSERT_TRUE(pdftotext.waitForFinished(30000));
        // simplified folds the line breaks pdftotext puts inside the footer, so the sentence can
        // be matched in one piece.
        const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput()).simplified();
        EXPECT_TRUE(text.contains(u"El reporte fue procesado a partir de datos que se encuentran en el servidor situado "
                                  u"en la ORDU; registrados por la Comisión de Calificación y del Responsable Tomas Rendel"_s))
            << name << ": " << text.toStdString();

        QProcess toPng;
        // Only page 1, at 200 dpi, as a PNG named after the report with the page number appended.
        toPng.start(u"pdftoppm"_s, {u"-r"_s, u"200"_s, u"-f"_s, u"1"_s, u"-l"_s, u"1"_s, u"-png"_s, pdf, dir.filePath(QString::fromLatin1(name))});
        ASSERT_TRUE(toPng.waitForFinished(60000));
        QProcess zbar;
        // -q keeps only the decoded symbols on standard output.
        zbar.start(u"zbarimg"_s, {u"-q"_s, dir.filePath(QString::fromLatin1(name) + u"-1.png"_s)});
        ASSERT_TRUE(zbar.waitForFinished(60000));
        const QString codes = QString::fromUtf8(zbar.readAllStandardOutput());
        // The expected content must be among the decoded symbols for both reports.
        EXPECT_TRUE(codes.contains(u"Velunda2022"_s)) << name << ": " << codes.toStdString();
    }
}

// The five report cells of the payroll grid over the four kinds of state.
TEST(PayrollReportCells, GateOverTheStates)
{
    FreshWindows windows;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Records each raw request and replies with the responses queued on it, in order.
    CaptureServer capture;
    settings().serverBaseUrl = capture.baseUrl();
    // Three reports refuse with the operation's text, the two detail reports with the grid's text.
    const QString operationMessage = u"La planilla no se procesado!!!"_s;
    const QString gridMessage = u"La planilla no ha sido procesado. Por favor procesar primero. Gracias!!!"_s;
    const struct {
        const char* column;
        const char* endpoint;
        QString refusal;
        QString title;   // of the preview, and the name its export suggests
    } cells[] = {
        {"caja", "/verPlanilla.php", operationMessage, u"Planilla de Desembolso - Caja"_s},
        {"planilla", "/verPlanillaBanco.php", operationMessage, u"Planilla de Desembolso - Banco"_s},
        {"reporteGeneral", "/reporteGeneral.php", operationMessage, u"Racion para comensales"_s},
        {"imprimirDetalleMes", "/imprimirDetalleMes.php", gridMessage, u"Detalle de Becarios que cancelaron su valorado"_s},
        {"estadisticaPorFacultadFecha", "/estadisticaFacultadDias.php", gridMessage, u"Distribución por facultad mes y dias"_s},
    };
    RowSet& payrolls = payrollPage().MemDatasetPlanilla();
    for (const auto& cell : cells) {
        for (const char* state : {"REGISTRADO", "PROCESADO", "VERIFICADO", "ANULADO"}) {
            ScriptedDialogs dialogs;
            payrolls.clear();
            payrolls.append();
            payrolls.setText(u"idPlanilla", u"7"_s);
            payrolls.setText(u"numeroPlanilla", u"12"_s);
            payrolls.setText(u"mes", u"8"_s);
            payrolls.setText(u"estadoPlanilla", QString::fromLatin1(state));
            payrolls.post();
            // Only processed or verified payrolls print; the other states are refused.
            const bool prints = QByteArray(state) == "PROCESADO" || QByteArray(state) == "VERIFICADO";
            // Taken per round so that only this click's requests are counted.
            const size_t before = capture.requests().size();
            if (prints)
                capture.reply(CaptureServer::response("200 OK", R"([{"kem":"1","mes":"3","dias":"20","monto":"1500","facultad":"F","cantidad":"4"}])"));
            payrollPage().DBGrid5CellClick(QString::fromLatin1(cell.column));

            const std::string what = std::string(cell.column) + " " + state;
            const auto requests = capture.requests();
            if (prints) {
                EXPECT_TRUE(dialogs.messages().isEmpty()) << what << dialogs.messages().join(u'|').toStdString();
                ASSERT_EQ(requests.size(), before + 1) << what;
                EXPECT_TRUE(requests.back().startsWith("POST " + QByteArray(cell.endpoint) + " ")) << what;
                // The body carries only the payroll id.
                EXPECT_TRUE(requests.back().endsWith("\r\n\r\nidPlanilla=7")) << what;
                ASSERT_EQ(dialogs.previews.size(), 1u) << what;
                EXPECT_FALSE(dialogs.previews[0].pages.empty()) << what;
                // the payroll's number and month from the list, not the rows' month 3
                EXPECT_EQ(dialogs.texts(ScriptedDialogs::Shown::Preview),
                          QStringList{cell.title + u" - Planilla 12 - AGOSTO"_s}) << what;
            } else {
                EXPECT_EQ(dialogs.messages(), QStringList{cell.refusal}) << what;
                // A refused cell sends no request at all.
                EXPECT_EQ(requests.size(), before) << what;
                EXPECT_TRUE(dialogs.previews.empty()) << what;
            }
        }
    }
}

// Failures show their own text and still open the preview, without the rows of an earlier
// payroll; the reports of the test data set load.
TEST(PayrollReportLoads, AgainstTheService)
{
    FreshWindows windows;
    ServerFixture server;
    // Signs in as "responsable" against the reference service with its test data set.
    useService(server, u"responsable"_s);
    {
        ScriptedDialogs dialogs;
        // Ids and states as seeded: payroll 2 PROCESADO, payroll 1 VERIFICADO.
        VerPlanilla(u"2"_s, u"PROCESADO"_s);
        DetallePlanillaParaBanco(u"2"_s, u"PROCESADO"_s);
        ReporteGeneral(u"1"_s, u"VERIFICADO"_s);
        ImprimirDetalleMes(u"1"_s, u"VERIFICADO"_s);
        EstadisticaFacultadDias(u"1"_s);
        // None of the five loads shows a message.
        EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(u'|').toStdString();
        ASSERT_EQ(dialogs.previews.size(), 5u);
        EXPECT_GT(FormDetalleTotalPlanilla().MemDataset1.rowCount(), 0);
        EXPECT_GT(FormReporteGeneral().MemDataset1.rowCount(), 0);
        EXPECT_GT(estadisticaFacultadDiasReport().MemDatasetEstadisticaFacultadDias.rowCount(), 0);
    }
    server.stop();
    // The base URL of the stopped service, so the next load fails.
    settings().serverBaseUrl = QString::fromStdString(server.baseUrl());
    ScriptedDialogs dialogs;
    VerPlanilla(u"2"_s, u"PROCESADO"_s);
    // One failure text, and the preview still opens.
    ASSERT_EQ(dialogs.messages().size(), 1);
    ASSERT_EQ(dialogs.previews.size(), 1u);
    // the layout over no rows: no faculty, no holder of the earlier load
    ASSERT_FALSE(dialogs.previews[0].pages.empty());
    const QStringList texts = report::pageTexts(dialogs.previews[0].pages[0]);
    EXPECT_FALSE(texts.contains(u"Facultad:"_s));
    // The dataset keeps the rows of the earlier load even though the preview shows none.
    EXPECT_GT(FormDetalleTotalPlanilla().MemDataset1.rowCount(), 0);   // the rows themselves stay
}

}  // namespace
