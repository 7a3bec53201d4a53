/*
 * Checks the page header and the wrapped page footer that the report builds, each laid out by
 * Paginate on a page of its own. Each case builds a Layout with layoutOn, fills one band, runs
 * Paginate with a fixed print time, then checks the texts, the bar code and that every drawn box
 * stays inside the band. Every case's dumpDocument text is appended in order and compared once, at
 * the end of the test, against a golden listing. The golden files depend on the case names and
 * their order, so adding or reordering a case means rewriting them.
 */
#include "report/Code128.h"
#include "report/Fonts.h"
#include "report/PageBands.h"
#include "report/Paginate.h"

#include "support/ReportChecks.h"

#include <gtest/gtest.h>

using namespace report;

namespace {

// A fixed print time keeps the golden listings stable from run to run, and the header must show
// its clock part, 14:05:09.
const QDateTime printedAt(QDate(2024, 4, 30), QTime(14, 5, 9));

// It is long enough that it needs two lines in the body of either paper at 5 mm side margins; the
// last check of the footer test asserts this.
const QString footerSentence = QStringLiteral(
    "El reporte fue procesado a partir de datos que se encuentran en el servidor situado en la "
    "ORDU; registrados por la Comisión de Calificación y del Responsable Tomas Rendel");

// The golden listing shows every position, font and text of the bands at a glance; set
// VELUNDA_UPDATE_GOLDEN to rewrite it after a deliberate layout change.
void expectGolden(const QString& dump, const QString& fileName)
{
    // The golden file is looked up by a path relative to the test directory, so fileName is only
    // the bare file name.
    expectGoldenText(dump, QStringLiteral("tests/client/report/") + fileName);
}

// Only the paper and the two side margins are set; the top and bottom margins keep their Layout
// defaults, which the containment checks read back from the layout.
Layout layoutOn(Paper paper, double sideMarginsMm)
{
    Layout layout;
    layout.paper = paper;
    layout.marginLeftMm = layout.marginRightMm = sideMarginsMm;
    return layout;
}

// Every primitive's box, whatever its kind.
QRectF boxOf(const Primitive& p)
{
    // Items that have a box member return it as it is. Items without one are built from their
    // from/to points and normalized, so a line drawn right to left or bottom to top still gives a
    // box with a positive width and height for QRectF::contains.
    return std::visit([](const auto& item) -> QRectF {
        if constexpr (requires { item.box; })
            return item.box;
        else
            return QRectF(item.from, item.to).normalized();
    }, p);
}

}  // namespace

TEST(PageHeader, EachVariantKeepsItsPartsInsideTheBodyAndTheBand)
{
    // Each variant pairs its header options with the page it prints on. hasMonth says whether the
    // month hook's text must appear: only the variant without a monthElement lacks it.
    struct Variant {
        const char* name;
        Paper paper;
        double sideMargins;
        PageHeaderOptions rules;
        bool hasMonth;
    } variants[] = {
        {"payroll total: institution, two titles, Code 128 B, month", Paper::Letter, 5,
         {true, {QStringLiteral("Planilla de Desembolso"), QStringLiteral("BECA COMEDOR UNIVERSITARIO POR CAJA")},
          BarcodeKind::Code128B, QStringLiteral("mes")}, true},
        {"general: no institution", Paper::Letter, 10,
         {false, {QStringLiteral("RACION PARA COMENSALES")}, BarcodeKind::Code128B, QStringLiteral("mes")}, true},
        {"statistics: A4, EAN-128 B", Paper::A4, 10,
         {true, {QStringLiteral("Distribución por facultad mes y dias")}, BarcodeKind::Ean128B,
          QStringLiteral("mes")}, true},
        {"diners: no month", Paper::Letter, 10,
         {true, {QStringLiteral("Detalle de becarios que recibieron su producto")}, BarcodeKind::Ean128B}, false},
    };
    QString dumps;
    for (const Variant& v : variants) {
        SCOPED_TRACE(v.name);
        Layout layout = layoutOn(v.paper, v.sideMargins);
        layout.pageHeader = pageHeaderBand(layout, v.rules);
        Hooks hooks;
        hooks.printedAt = printedAt;
        hooks.on(v.rules.monthElement, monthNameHook());
        // One row whose mes is "9" gives the month hook a value to turn into a name, and keeps the
        // whole report on one page.
        const Document doc = Paginate(layout, TableRows({QStringLiteral("mes")}, {{QStringLiteral("9")}}), hooks);
        ASSERT_EQ(doc.pages.size(), 1u);
        dumps += QString::fromUtf8(v.name) + u'\n' + dumpDocument(doc);

        const QStringList texts = pageTexts(doc.pages[0]);
        EXPECT_EQ(texts.contains(QStringLiteral("Universidad Orvante")), v.rules.institution);
        EXPECT_EQ(texts.contains(QStringLiteral("SEPTIEMPRE")), v.hasMonth);
        for (const QString& title : v.rules.titles)
            EXPECT_TRUE(texts.contains(title)) << title.toStdString();
        EXPECT_TRUE(texts.contains(QStringLiteral("14:05:09")));

        // one bar code of "Velunda2022" in the kind the report names
        int bars = 0;
        for (const Primitive& p : doc.pages[0].items) {
            if (const auto* b = std::get_if<BarsItem>(&p)) {
                ++bars;
                EXPECT_EQ(b->text, QStringLiteral("Velunda2022"));
                // The expected runs come from code128BRuns with the EAN flag set only for Ean128B,
                // so the same text must encode differently in the two kinds.
                EXPECT_EQ(b->runs, *code128BRuns(QStringLiteral("Velunda2022"),
                                                 v.rules.barcode == BarcodeKind::Ean128B));
            }
        }
        EXPECT_EQ(bars, 1);

        // The layout has no detail, footer or summary band, so every item on the page belongs to
        // the header. Each one must lie within the rectangle that starts at the left and top
        // margins, spans the body width and is as tall as the built header.
        const double left = layout.marginLeftMm * pxPerMm, top = layout.marginTopMm * pxPerMm;
        const QRectF band(left, top, bodyWidthOf(layout), layout.pageHeader->height);
        for (const Primitive& p : doc.pages[0].items)
            EXPECT_TRUE(band.contains(boxOf(p))) << dumpDocument(doc).toStdString();
    }
    expectGolden(dumps, QStringLiteral("page_header.golden.txt"));
}

TEST(PageFooterSentence, WrapsInsideTheBodyAndGrowsToItsLines)
{
    // The name arial9pt is kept although the size is 12. lineHeight is rounded up with ceil, so a
    // footer of n lines must be exactly n times that whole number of pixels tall.
    const FontSpec arial9pt{QStringLiteral("Arial"), 12};
    const double lineHeight = std::ceil(referenceMetrics(arial9pt).height());
    struct Case {
        const char* name;
        Paper paper;
        QString sentence;
        // The long case allows 5 to 8 lines, since where each line breaks depends on the face's
        // metrics. The short case must stay on one line.
        int minLines, maxLines;
    } cases[] = {
        {"the report sentence on Letter", Paper::Letter, footerSentence, 2, 2},
        {"the report sentence on A4", Paper::A4, footerSentence, 2, 2},
        {"a sentence four times as long", Paper::Letter,
         footerSentence + u' ' + footerSentence + u' ' + footerSentence + u' ' + footerSentence, 5, 8},
        {"a short sentence", Paper::Letter, QStringLiteral("Hoja de firmas"), 1, 1},
    };
    QString dumps;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Layout layout = layoutOn(c.paper, 5);
        const double width = bodyWidthOf(layout);
        layout.pageFooter = pageFooterSentenceBand(layout, c.sentence, arial9pt);
        Hooks hooks;
        hooks.printedAt = printedAt;
        // With no rows, the page only carries what the layout's bands print, here the footer band.
        const Document doc = Paginate(layout, TableRows(), hooks);
        ASSERT_EQ(doc.pages.size(), 1u);
        dumps += QString::fromUtf8(c.name) + u'\n' + dumpDocument(doc);

        std::vector<TextItem> lines;
        for (const Primitive& p : doc.pages[0].items)
            if (const auto* t = std::get_if<TextItem>(&p))
                lines.push_back(*t);
        ASSERT_GE(int(lines.size()), c.minLines);
        ASSERT_LE(int(lines.size()), c.maxLines);
        EXPECT_DOUBLE_EQ(layout.pageFooter->height, double(lines.size()) * lineHeight);

        const double left = layout.marginLeftMm * pxPerMm;
        // The footer rectangle is anchored to the bottom margin and grows upward by the band's
        // height, so a taller band pushes its first line up.
        const double bottom = doc.pageSize.height() - layout.marginBottomMm * pxPerMm;
        const QRectF footer(left, bottom - layout.pageFooter->height, width, layout.pageFooter->height);
        QStringList words;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_TRUE(footer.contains(lines[i].box)) << lines[i].text.toStdString();
            EXPECT_LE(referenceMetrics(arial9pt).horizontalAdvance(lines[i].text), width);
            if (i > 0) {
                // Each line starts exactly where the previous one ends, with no leading between
                // them.
                EXPECT_DOUBLE_EQ(lines[i].box.top(), lines[i - 1].box.bottom());
            }
            words << lines[i].text;
        }
        // Joining with single spaces gives back the sentence only if breaks fall at single spaces,
        // each break drops that one space and no characters are lost.
        EXPECT_EQ(words.join(u' '), c.sentence);   // wrapped between words, nothing cut
    }
    // the premise: the sentence as one line would run off the body of either paper
    EXPECT_GT(referenceMetrics(arial9pt).horizontalAdvance(footerSentence),
              bodyWidthOf(layoutOn(Paper::A4, 5)));
    expectGolden(dumps, QStringLiteral("page_footer.golden.txt"));
}
