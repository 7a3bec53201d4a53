// Paginating and writing 10,000 grouped detail rows, beside a baseline that draws the same
// texts with bare QPainter calls into a PDF.
//
//   report_bench --benchmark_min_time=2
//
// "pages/s" is report pages per second; compare PaginateAndPdf with BarePainterPdf.

#include "GoalRunner.h"
#include "report/Fonts.h"
#include "report/Paginate.h"
#include "report/Painter.h"

#include <QApplication>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace report;

namespace {

constexpr int rowCount = 10000;

const TableRows& rows()
{
    // Built once on first use, so the benchmarks time only pagination and writing, not the
    // building of the table.
    static const TableRows table = [] {
        TableRows t({QStringLiteral("facultad"), QStringLiteral("nombreCompleto"), QStringLiteral("ci"),
                     QStringLiteral("kem"), QStringLiteral("monto")});
        // facultad changes every 1,000 rows (i / 1000), which makes ten groups of 1,000 rows;
        // monto runs 100 to 999 by i % 900, and ci and kem differ on every row.
        for (int i = 0; i < rowCount; ++i)
            t.append({QStringLiteral("FACULTAD DE CIENCIAS NUMERO %1").arg(i / 1000),
                      QStringLiteral("APELLIDO%1 SEGUNDO NOMBRE COMPLETO DEL BECARIO %2").arg(i % 97).arg(i),
                      QString::number(6000000 + i), QString::number(202400000 + i),
                      QString::number(100 + i % 900)});
        return t;
    }();
    return table;
}

Layout groupedLayout()
{
    const FontSpec narrow{QStringLiteral("Arial Narrow"), 15, true};
    Layout l;
    // Five millimetres on every side, then the bottom margin is raised to 20.
    l.setMarginsMm(5);
    l.marginBottomMm = 20;
    l.pageHeader = Band{96, {
        Element::label(90, 4, QStringLiteral("Universidad Orvante"), narrow),
        Element::label(224, 40, QStringLiteral("Planilla de Desembolso"), FontSpec{QStringLiteral("Arial Narrow"), 19, true}),
        Element::barcodeOf(512, 0, 253, 24, BarcodeKind::Code128B, QStringLiteral("Velunda2022")),
        Element::systemInfo(520, 32, SystemInfo::Date),
        Element::systemInfo(520, 56, SystemInfo::Time),
    }};
    l.columnHeader = Band{24, {
        Element::label(8, 4, QStringLiteral("N°"), narrow), Element::label(48, 4, QStringLiteral("Nombre Completo"), narrow),
        Element::label(400, 4, QStringLiteral("C.I."), narrow), Element::label(500, 4, QStringLiteral("Cod. Kem"), narrow),
        Element::label(640, 4, QStringLiteral("Monto"), narrow)}};
    // One group on facultad, with newPage set; its header shows the faculty and its footer the sum
    // of monto.
    Group g;
    g.field = QStringLiteral("facultad");
    g.newPage = true;
    g.header = Band{24, {Element::label(8, 4, QStringLiteral("Facultad:"), narrow),
                         Element::dataText(80, 4, QStringLiteral("facultad"), narrow)}};
    g.footer = Band{24, {Element::label(560, 4, QStringLiteral("Bs.")),
                         Element::result(600, 4, ResultKind::Sum, QStringLiteral("monto")).boxWidth(120)
                             .aligned(Qt::AlignRight).masked(QStringLiteral("#,###,##0.00"))}};
    l.groups.push_back(g);
    // The row number comes from a DetailCount element named "no", which the hook from hooks()
    // rewrites; monto uses the same mask as the group and summary sums.
    l.detail = Band{20, {
        Element::systemInfo(8, 2, SystemInfo::DetailCount).named(QStringLiteral("no")),
        Element::dataText(48, 2, QStringLiteral("nombreCompleto")).boxWidth(340),
        Element::dataText(400, 2, QStringLiteral("ci")).boxWidth(90).aligned(Qt::AlignRight),
        Element::dataText(500, 2, QStringLiteral("kem")).boxWidth(120),
        Element::dataText(640, 2, QStringLiteral("monto")).boxWidth(90).aligned(Qt::AlignRight)
            .masked(QStringLiteral("#,###,##0.00")),
        Element::rule(0, 19, 0)}};
    l.summary = Band{30, {Element::result(600, 4, ResultKind::Sum, QStringLiteral("monto")).boxWidth(120)
                              .aligned(Qt::AlignRight).masked(QStringLiteral("#,###,##0.00"))}};
    l.pageFooter = Band{20, {Element::label(0, 0, QStringLiteral("El reporte fue procesado a partir de datos que se encuentran en el servidor"),
                                            FontSpec{QStringLiteral("Arial"), 12})}};
    return l;
}

Hooks hooks()
{
    Hooks h;
    // Replaces the text of the element named "no" with its integer value plus one, so "41" becomes
    // "42"; a text that is not an integer reads as 0 through toInt and becomes "1".
    h.on(QStringLiteral("no"), [](QString& t, const PrintContext&) { t = QString::number(t.toInt() + 1); });
    return h;
}

QString pdfPath()
{
    // One temporary directory for the whole run, removed at exit; every call gives the same file,
    // so each write overwrites the one before.
    static QTemporaryDir dir;
    return dir.filePath(QStringLiteral("bench.pdf"));
}

void BM_Paginate(benchmark::State& state)
{
    const Layout layout = groupedLayout();
    size_t pages = 0;
    for (auto _ : state) {
        // hooks() is rebuilt on every iteration, so its small cost is timed along with pagination.
        Document doc = Paginate(layout, rows(), hooks());
        pages += doc.pages.size();
        benchmark::DoNotOptimize(doc);
    }
    // kIsRate divides the pages summed over all iterations by the elapsed time, which gives pages
    // per second.
    state.counters["pages/s"] = benchmark::Counter(double(pages), benchmark::Counter::kIsRate);
}

void BM_PaginateAndPdf(benchmark::State& state)
{
    const Layout layout = groupedLayout();
    size_t pages = 0;
    for (auto _ : state) {
        const Document doc = Paginate(layout, rows(), hooks());
        // Every iteration paginates anew before it writes, so the figure is the cost of both
        // steps.
        if (!writePdf(doc, pdfPath()))
            state.SkipWithError("PDF not written");
        pages += doc.pages.size();
    }
    state.counters["pages/s"] = benchmark::Counter(double(pages), benchmark::Counter::kIsRate);
}

// The baseline: the same texts at the same places, drawn with bare QPainter calls.
void BM_BarePainterPdf(benchmark::State& state)
{
    // Paginated once, outside the loop, so only the drawing of the finished pages is timed.
    const Document doc = Paginate(groupedLayout(), rows(), hooks());
    size_t pages = 0;
    for (auto _ : state) {
        QPdfWriter writer(pdfPath());
        writer.setResolution(1200);
        writer.setPageSize(QPageSize(QPageSize::Letter));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter p(&writer);
        // Layout coordinates are at 96 per inch and the writer at 1200, so every coordinate is
        // scaled by 12.5.
        p.scale(1200.0 / 96, 1200.0 / 96);
        bool first = true;
        for (const Page& page : doc.pages) {
            // The writer opens with a first page, so newPage is called only before the second page
            // and each one after it.
            if (!first)
                writer.newPage();
            first = false;
            // Only TextItem primitives are drawn; any other kind of primitive on the page is
            // skipped.
            for (const Primitive& item : page.items)
                if (const auto* t = std::get_if<TextItem>(&item)) {
                    p.setFont(deviceFont(t->font, 1200));
                    p.drawText(t->box, int(t->align | Qt::AlignTop), t->text);
                }
        }
        p.end();
        pages += doc.pages.size();
    }
    state.counters["pages/s"] = benchmark::Counter(double(pages), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_Paginate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaginateAndPdf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BarePainterPdf)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // When no platform is chosen, the offscreen plugin lets the benchmark run without a display; a
    // QT_QPA_PLATFORM that is already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication must exist before fonts are resolved and anything is painted.
    QApplication app(argc, argv);
    // Pagination plus PDF may take at most 1.25 times the bare drawing, and pagination alone at
    // most a fifth of it.
    return bench::runWithGoals(argc, argv, {
        {"paginate + PDF / bare QPainter PDF, 10,000 rows", "BM_PaginateAndPdf", "BM_BarePainterPdf",
         bench::Bound::AtMost, 1.25},
        {"pagination alone / bare QPainter PDF", "BM_Paginate", "BM_BarePainterPdf", bench::Bound::AtMost, 0.20,
         true},
    });
}
