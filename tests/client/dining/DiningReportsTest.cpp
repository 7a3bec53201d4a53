// The three dining reports: golden listings of their layouts, their rules (groups, row
// numbers, August texts, the ration count), the loaders' failures and one PDF each.

#include "backend/Settings.h"
#include "backend/Transport.h"
#include "dining/TFormImprimirDetalleComedor.h"
#include "dining/TFormImprimirTicket.h"
#include "dining/TFormReporteComedor.h"
#include "dining/TabSheet1Comedor.h"
#include "report/Painter.h"
#include "report/Paginate.h"
#include "server_fixture/ServerFixture.h"
#include "support/CaptureServer.h"
#include "support/ScriptedDialogs.h"
#include "support/ReportChecks.h"
#include "support/ServiceTest.h"
#include "support/Widgets.h"
#include "support/SignIn.h"

#include <QLocale>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// One fixed print time is passed to every prepare call, so the golden listings do not change with
// the clock.
const QDateTime printedAt(QDate(2024, 4, 30), QTime(9, 15, 0));

// Gathers the text items of all pages in page order.
QStringList allTexts(const report::Document& doc)
{
    QStringList out;
    for (const report::Page& p : doc.pages)
        out << report::pageTexts(p);
    return out;
}

class DiningReports : public ::testing::Test {
protected:
    // Pins the default locale before each test, so any locale-dependent formatting in prepare is
    // the same on every machine.
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    FreshWindows windows;
};

// Column names of the ticket rows, in the order that the value lists below use.
const QStringList kTicketFields{u"nombreCompleto"_s, u"ci"_s, u"kem"_s, u"facultad"_s, u"mes"_s,
                                u"fechaTicket"_s, u"fecha"_s};

TEST_F(DiningReports, TicketsOnTwoDaysGiveTwoPagesNumberedFromOne)
{
    // fechaTicket differs per holder; the day groups by fecha
    const report::TableRows rows(kTicketFields, {
        {u"ANA QUISPE MAMANI"_s, u"12345678"_s, u"2024001"_s, u"MEDICINA"_s, u"3"_s, u"2024-03-04 08:00:00"_s, u"2024-03-04"_s},
        {u"LUIS ROJAS"_s, u"6000002"_s, u"2024002"_s, u"DERECHO"_s, u"3"_s, u"2024-03-04 08:05:00"_s, u"2024-03-04"_s},
        {u"EVA CONDORI"_s, u""_s, u"2024003"_s, u"FACULTAD DE CIENCIAS ECONOMICAS"_s, u"3"_s, u"2024-03-05 09:10:00"_s, u"2024-03-05"_s},
    });
    // prepare turns the given rows into a document directly, without a request or a dialog.
    const report::Document doc = FormImprimirTicket().prepare(rows, printedAt);
    ASSERT_EQ(doc.pages.size(), 2u);
    // Tickets are not A4; the PDF check below expects 612 x 792 points, the US Letter size.
    EXPECT_FALSE(doc.a4);
    expectGolden(doc, "dining", "tickets_two_days");

    const QStringList first = report::pageTexts(doc.pages[0]);
    EXPECT_TRUE(first.contains(u"MARZO"_s));
    EXPECT_TRUE(first.contains(u"2024-03-04"_s));
    EXPECT_TRUE(first.contains(u" 08:05:00"_s));          // the time keeps its leading blank
    EXPECT_TRUE(first.contains(u"12345678"_s));           // the CI shrinks, never loses a digit
    // Row numbers restart on each day's page: LUIS is "2" on the first page, while EVA is alone on
    // the second as "1", with no "2".
    EXPECT_TRUE(first.contains(u"2"_s));
    const QStringList second = report::pageTexts(doc.pages[1]);
    EXPECT_TRUE(second.contains(u"2024-03-05"_s));
    EXPECT_TRUE(second.contains(u"FACULTAD DE CIENCIAS ECONOMICAS"_s));   // shrinks, never cut
    EXPECT_TRUE(second.contains(u"1"_s));
    EXPECT_FALSE(second.contains(u"2"_s));

    const PdfFacts pdf = pdfFacts(doc);
    // The page size string is matched only by containment, so any extra text around the dimensions
    // is allowed.
    EXPECT_TRUE(pdf.pageSize.contains(u"612 x 792"_s)) << pdf.pageSize.toStdString();
    EXPECT_TRUE(pdf.text.contains(u"Detalle de Tickets para recojo de productos"_s));
    EXPECT_TRUE(pdf.barcodes.contains(u"Velunda2022"_s)) << pdf.barcodes.toStdString();
}

const QStringList kRationFields{u"nombreCompleto"_s, u"ci"_s, u"recibo"_s, u"dias"_s, u"facultad"_s, u"mes"_s};

// Three holders in two faculties, two MEDICINA then one DERECHO, with LUIS lacking a CI, all
// carrying the given month; one page per faculty gives two pages.
report::TableRows rationRows(const QString& mes)
{
    return report::TableRows(kRationFields, {
        {u"ANA QUISPE"_s, u"6000001"_s, u"R-1"_s, u"20"_s, u"MEDICINA"_s, mes},
        {u"LUIS ROJAS"_s, u""_s, u"R-2"_s, u"18"_s, u"MEDICINA"_s, mes},
        {u"EVA CONDORI"_s, u"6000003"_s, u"R-3"_s, u"15"_s, u"DERECHO"_s, mes},
    });
}

TEST_F(DiningReports, TheRationListShowsTheAugustTextsOnlyForAugust)
{
    // The same form instance prints all three documents below, so state it keeps, such as Mes,
    // carries from one prepare to the next.
    TFormImprimirDetalleComedor& form = FormImprimirDetalleComedor();
    const report::Document august = form.prepare(rationRows(u"8"_s), printedAt);
    ASSERT_EQ(august.pages.size(), 2u);             // one faculty per page
    EXPECT_TRUE(august.a4);
    expectGolden(august, "dining", "rations_august");
    const QStringList all = allTexts(august);
    // For August each of the three rows shows "13" and "=", and "AGOSTO" appears once on each of
    // the two pages.
    EXPECT_EQ(all.count(u"13"_s), 3);
    EXPECT_EQ(all.count(u"="_s), 3);
    EXPECT_EQ(all.count(u"AGOSTO"_s), 2);
    // the count covers the whole report, a row without a CI included
    EXPECT_TRUE(report::pageTexts(august.pages[1]).contains(u"3"_s));
    EXPECT_TRUE(all.contains(u"Cantidad total de Becarios 2022"_s));

    // another month after August: Mes starts again from the header of this print
    const report::Document september = form.prepare(rationRows(u"9"_s), printedAt);
    const QStringList sept = allTexts(september);
    EXPECT_EQ(sept.count(u"13"_s), 0);
    EXPECT_EQ(sept.count(u"="_s), 0);
    EXPECT_TRUE(sept.contains(u"SEPTIEMPRE"_s));
    // After the September print the form's Mes is 9, taken from the rows just printed.
    EXPECT_EQ(form.Mes, 9);
    // rows without a month after an August print: no August texts either
    const report::Document none = form.prepare(rationRows(QString()), printedAt);
    // Rows with an empty month after an August print still get no "13".
    EXPECT_EQ(allTexts(none).count(u"13"_s), 0);

    const PdfFacts pdf = pdfFacts(august);
    // 595 points is the width of an A4 page.
    EXPECT_TRUE(pdf.pageSize.contains(u"595"_s)) << pdf.pageSize.toStdString();
    EXPECT_TRUE(pdf.text.simplified().contains(
        u"El reporte fue procesado a partir de datos que se encuentran en el servidor situado en la ORDU; registrados "
        "por la Comisión de Calificación y del Responsable Tomas Rendel"_s))
        << pdf.text.toStdString();
    EXPECT_TRUE(pdf.barcodes.contains(u"CODE-128:Velunda2022"_s)) << pdf.barcodes.toStdString();
}

TEST_F(DiningReports, AFacultyInTwoRunsPrintsAsTwoGroups)
{
    // Rows go into the dining page's shared dataset through append, setText and post, the same
    // path its own query fills.
    RowSet& rows = diningPage().MemDatasetComedor;
    // The faculties run MEDICINA, MEDICINA, DERECHO, MEDICINA; groups follow consecutive runs, not
    // a sort, so the last MEDICINA opens a third group and page.
    const char* data[][3] = {{"MEDICINA", "QUISPE MAMANI", "ANA"}, {"MEDICINA", "ROJAS", "LUIS"},
                             {"DERECHO", "CONDORI", "EVA"}, {"MEDICINA", "APAZA", "JUAN"}};
    for (const auto& r : data) {
        rows.append();
        rows.setText(u"facultad", QString::fromUtf8(r[0]));
        rows.setText(u"a", QString::fromUtf8(r[1]));
        rows.setText(u"n", QString::fromUtf8(r[2]));
        rows.setText(u"codigo", u"K"_s);
        rows.post();
    }
    const report::Document doc = FormReporteComedor().prepare(rows, printedAt);
    ASSERT_EQ(doc.pages.size(), 3u);
    EXPECT_TRUE(doc.a4);
    expectGolden(doc, "dining", "diners_three_groups");
    const QStringList third = report::pageTexts(doc.pages[2]);
    EXPECT_TRUE(third.contains(u"MEDICINA"_s));
    // The third group's only row, APAZA, is numbered "1" again.
    EXPECT_TRUE(third.contains(u"1"_s));
    EXPECT_TRUE(third.contains(u"APAZA"_s));

    // an empty list previews a page without rows
    ScriptedDialogs dialogs;
    RowSet empty;
    const report::Document blank = FormReporteComedor().prepare(empty, printedAt);
    // With no rows there is still one page.
    EXPECT_EQ(blank.pages.size(), 1u);

    const PdfFacts pdf = pdfFacts(doc);
    EXPECT_TRUE(pdf.pageSize.contains(u"595"_s)) << pdf.pageSize.toStdString();
    EXPECT_TRUE(pdf.text.contains(u"Detalle de becarios que recibieron su producto"_s));
    EXPECT_TRUE(pdf.barcodes.contains(u"Velunda2022"_s)) << pdf.barcodes.toStdString();
}

// The loaders: a failure shows its text and the preview opens empty, never with the rows
// of an earlier payroll; a bad amount leaves no partial list.
TEST_F(DiningReports, FailedLoadsPreviewNothing)
{
    // The first block uses the real service fixture, so both loaders succeed for payroll 1 and
    // fill their forms' datasets.
    initTransport();
    ServerFixture server;
    useService(server, u"responsable"_s);
    {
        ScriptedDialogs dialogs;
        ImprimirTicket(u"1"_s);
        ImprimirDetalleComedor(u"1"_s, u"VERIFICADO"_s);
        EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(u'|').toStdString();
        ASSERT_EQ(dialogs.previews.size(), 2u);
        EXPECT_FALSE(allTexts(dialogs.previews[0]).filter(u"MARZO"_s).isEmpty());
        EXPECT_GT(FormImprimirTicket().MemDataset1.rowCount(), 0);
        EXPECT_GT(FormImprimirDetalleComedor().MemDataset1.rowCount(), 0);
    }
    // Ticket rows from the good load, used to show that the failures below leave the dataset
    // unchanged.
    const int tickets = FormImprimirTicket().MemDataset1.rowCount();

    CaptureServer capture;
    settings().serverBaseUrl = capture.baseUrl();
    // Three answers in turn: a list whose second amount 1.5 is not whole, "negativo", and an empty
    // list; only the first two raise a message.
    const QByteArray answers[] = {
        R"([{"kem":"1","monto":"100","fecha":"2024-03-04"},{"kem":"2","monto":"1.5","fecha":"2024-03-04"}])",
        "negativo", "[]"};
    for (const QByteArray& answer : answers) {
        SCOPED_TRACE(answer.toStdString());
        ScriptedDialogs dialogs;
        capture.reply(CaptureServer::response("200 OK", answer));
        ImprimirTicket(u"9"_s);
        EXPECT_EQ(dialogs.messages().size(), answer == "[]" ? 0 : 1);
        ASSERT_EQ(dialogs.previews.size(), 1u);
        // No row of the first answer reaches the preview, so a bad amount leaves no partial list.
        EXPECT_EQ(allTexts(dialogs.previews[0]).filter(u"2024-03-04"_s).size(), 0);
        EXPECT_FALSE(allTexts(dialogs.previews[0]).contains(u"1"_s));
        EXPECT_EQ(FormImprimirTicket().MemDataset1.rowCount(), tickets);
    }
    // The body is taken after the blank line that ends the headers, and it carries only
    // idPlanilla=9.
    EXPECT_EQ(capture.lastRequest().mid(capture.lastRequest().indexOf("\r\n\r\n") + 4), "idPlanilla=9");

    // the ration list tests the state itself
    for (const char* state : {"REGISTRADO", "ANULADO", ""}) {
        ScriptedDialogs dialogs;
        ImprimirDetalleComedor(u"3"_s, QString::fromLatin1(state));
        EXPECT_EQ(dialogs.messages(), QStringList{u"La planilla no se procesado!!!"_s});
        EXPECT_TRUE(dialogs.previews.empty());
    }
    // Exactly three requests: the three ticket loads above.
    EXPECT_EQ(capture.requests().size(), 3u);
}

}  // namespace
