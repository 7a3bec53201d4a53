// The diner report of a busy month (3,000 registrations in 12 faculties, about 80 pages):
// the time to the first preview page (layout of the whole report, then that page painted
// on a screen-sized image) and to the whole PDF, side by side with a bare QPainter that
// draws the same texts at the same places into a PDF, in one run.
#include "Goals.h"
#include "dining/TFormReporteComedor.h"
#include "report/Fonts.h"
#include "report/Painter.h"
#include "rows/RowSet.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <variant>

namespace {

constexpr int kRows = 3000;
constexpr int kRuns = 5;

void fill(RowSet& rows)
{
    for (const char* name : {"facultad", "carrera", "a", "n", "codigo", "fecha", "hora", "biometrico", "nro"})
        rows.addTextColumn(QString::fromUtf8(name), 200);
    for (int i = 0; i < kRows; ++i) {
        rows.append();
        rows.setText(u"facultad", QStringLiteral("FACULTAD DE CIENCIAS %1").arg(i * 12 / kRows));
        rows.setText(u"a", QStringLiteral("APELLIDO%1 MATERNO%2").arg(i).arg(i % 97));
        rows.setText(u"n", QStringLiteral("NOMBRE%1 SEGUNDO").arg(i));
        rows.setText(u"codigo", QString::number(2024000 + i));
        rows.setText(u"nro", QString::number(i + 1));
        rows.post();
    }
}

using bench::median;

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    RowSet rows;
    fill(rows);
    TFormReporteComedor report;
    QTemporaryDir dir;

    std::vector<double> firstPage, wholePdf, bare;
    size_t pages = 0;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer t;
        t.start();
        const report::Document doc = report.prepare(rows);
        const QImage shown = report::renderPage(doc, 0, 96);
        firstPage.push_back(double(t.nsecsElapsed()) / 1e6);
        pages = doc.pages.size();

        t.restart();
        const report::Document again = report.prepare(rows);
        report::writePdf(again, dir.filePath(QStringLiteral("diners.pdf")));
        wholePdf.push_back(double(t.nsecsElapsed()) / 1e6);

        // The bare drawing: the same texts at the same places, fonts set once per change.
        t.restart();
        {
            QPdfWriter pdf(dir.filePath(QStringLiteral("bare.pdf")));
            pdf.setPageSize(QPageSize(QPageSize::A4));
            pdf.setResolution(1200);
            QPainter painter(&pdf);
            const double scale = 1200.0 / 96.0;
            painter.scale(scale, scale);
            report::FontSpec current{QString(), -1};
            for (size_t p = 0; p < doc.pages.size(); ++p) {
                if (p)
                    pdf.newPage();
                for (const report::Primitive& item : doc.pages[p].items) {
                    if (const auto* text = std::get_if<report::TextItem>(&item)) {
                        if (!(text->font == current)) {
                            painter.setFont(report::deviceFont(text->font, 1200));
                            current = text->font;
                        }
                        painter.drawText(text->box, int(text->align), text->text);
                    }
                }
            }
        }
        bare.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::printf("diner report, %d rows, %zu pages (median of %d runs)\n", kRows, pages, kRuns);
    std::printf("  first preview page shown : %8.1f ms\n", median(firstPage));
    std::printf("  whole PDF (layout + PDF) : %8.1f ms\n", median(wholePdf));
    std::printf("  bare QPainter, same texts: %8.1f ms\n", median(bare));
    std::printf("  ratio whole PDF / bare   : %8.2f\n", median(wholePdf) / median(bare));
    bench::printGoal("diner report whole PDF / bare QPainter PDF", median(wholePdf) / median(bare), bench::Bound::AtMost, 2);
    bench::printGoal("diner report first preview page shown", median(firstPage), bench::Bound::AtMost, 300, "ms");
    return 0;
}
