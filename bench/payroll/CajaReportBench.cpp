// Run: bench_payroll_reports --benchmark_counters_tabular=true
// The "Caja" report of 2,000 holders (every holder of the demo office) in ten faculties,
// laid out and written to PDF, against the same texts drawn with bare QPainter calls.
// The goal: at most twice the bare drawing.
#include "GoalRunner.h"
#include "payroll/TFormDetalleTotalPlanilla.h"
#include "report/Fonts.h"
#include "report/Painter.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QPdfWriter>

namespace {

// A fixed print moment gives every prepare() the same timestamp text, and so the same layout in
// both benchmarks.
const QDateTime printedAt(QDate(2024, 4, 30), QTime(10, 15, 0));

// Both benchmarks write this same file, each run overwriting the last.
QString pdfPath() { return QDir::temp().filePath(QStringLiteral("bench_caja.pdf")); }

TFormDetalleTotalPlanilla& filledReport()
{
    static TFormDetalleTotalPlanilla form;
    // The form is filled only on the first call, while its rows are still empty. Later calls
    // return the same 2,000 rows.
    if (form.MemDataset1.rowCount() == 0) {
        RowSet& rows = form.MemDataset1;
        for (int i = 0; i < 2000; ++i) {
            rows.append();
            rows.setText(u"kem", QString::number(202400000 + i));
            rows.setText(u"mes", QStringLiteral("4"));
            rows.setText(u"dias", QString::number(10 + i % 12));
            // Amounts cycle through 150 to 315 in steps of 15.
            rows.setText(u"monto", QString::number(150 + (i % 12) * 15));
            rows.setText(u"recibo", QString::number(100000 + i));
            rows.setText(u"nombreCompleto", QStringLiteral("APELLIDO%1 APELLIDO NOMBRE NOMBRE").arg(i));
            rows.setText(u"ci", QString::number(6000000 + i));
            // i / 200 puts rows 0–199 in "FACULTAD NUMERO 0" and rows 1800–1999 in "FACULTAD
            // NUMERO 9", giving ten faculties of 200 holders each.
            rows.setText(u"facultad", QStringLiteral("FACULTAD NUMERO %1").arg(i / 200));
            rows.setText(u"cuenta", QString::number(10000000 + i));
            rows.setText(u"numeroCheque", QString::number(1001 + i % 8999));
            rows.post();
        }
    }
    return form;
}

void BM_CajaReportToPdf(benchmark::State& state)
{
    const TFormDetalleTotalPlanilla& form = filledReport();
    size_t pages = 0;
    for (auto _ : state) {
        // Layout happens inside the loop, so this figure covers layout plus PDF writing.
        const report::Document doc = form.prepare(printedAt);
        if (!report::writePdf(doc, pdfPath()))
            state.SkipWithError("PDF not written");
        pages += doc.pages.size();
    }
    // kIsRate divides the page total by the elapsed time, giving pages per second.
    state.counters["pages/s"] = benchmark::Counter(double(pages), benchmark::Counter::kIsRate);
}

// The baseline: the report's texts at the same places, drawn with bare QPainter calls.
void BM_BarePainterPdf(benchmark::State& state)
{
    // The document is laid out once, outside the loop, so the baseline times only the drawing.
    const report::Document doc = filledReport().prepare(printedAt);
    size_t pages = 0;
    for (auto _ : state) {
        QPdfWriter writer(pdfPath());
        writer.setResolution(1200);
        writer.setPageSize(QPageSize(QPageSize::Letter));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter p(&writer);
        // The scale is 1200 / 96 = 12.5, so layout coordinates in 96-dpi units land at the same
        // places on the 1200-dpi page.
        p.scale(1200.0 / 96, 1200.0 / 96);
        bool first = true;
        for (const report::Page& page : doc.pages) {
            // A new page is started before every page except the first.
            if (!first)
                writer.newPage();
            first = false;
            for (const report::Primitive& item : page.items)
                if (const auto* t = std::get_if<report::TextItem>(&item)) {
                    p.setFont(report::deviceFont(t->font, 1200));
                    p.drawText(t->box, int(t->align | Qt::AlignTop), t->text);
                }
        }
        // Ending the painter completes the PDF inside the timed iteration.
        p.end();
        pages += doc.pages.size();
    }
    state.counters["pages/s"] = benchmark::Counter(double(pages), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_CajaReportToPdf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BarePainterPdf)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The platform is set to offscreen only when the caller has not named one.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The application object is created before runWithGoals, because Qt needs a GUI application
    // for font and PDF painting.
    QApplication app(argc, argv);
    // The single goal is the ratio of median CPU times, met at 2 or less.
    return bench::runWithGoals(argc, argv, {
        {"Caja report to PDF / bare QPainter PDF", "BM_CajaReportToPdf", "BM_BarePainterPdf", bench::Bound::AtMost, 2},
    });
}
