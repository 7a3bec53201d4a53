// The audit trail's report of a busy month (10,000 requests, each with the fields it sent):
// the time from the preview's request to its first page shown, that is every row wrapped
// into the lines its columns need, the whole report laid out, and the first page painted on
// a screen-sized image.
#include "Goals.h"
#include "admin/TFormBitacora.h"
#include "report/Painter.h"
#include "rows/RowSet.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>

#include <cstdio>

namespace {

constexpr int kRows = 10000;
constexpr int kRuns = 5;

void fill(RowSet& rows)
{
    RowSet::Batch batch(rows);
    rows.clear();
    const char* operations[] = {"/insertarUsuario.php", "/uploadDocumentoComunicado.php", "/logout.php",
                                "/gestionadorBuscarFacultadTipoGestion.php", "/grabarPlanilla.php"};
    for (int i = 0; i < kRows; ++i) {
        rows.append();
        rows.setText(u"fecha", QStringLiteral("2024-03-%1 %2:%3:12").arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                                   .arg(8 + i % 10, 2, 10, QLatin1Char('0')).arg(i % 60, 2, 10, QLatin1Char('0')));
        rows.setText(u"usuario", i % 3 ? QStringLiteral("registrador") : QStringLiteral("responsable"));
        rows.setText(u"direccion", QStringLiteral("192.168.10.%1").arg(i % 250));
        rows.setText(u"operacion", QString::fromLatin1(operations[i % 5]));
        rows.setText(u"datos", QStringLiteral("celularUsuario=700%1; ciUsuario=4%2; correoElectronicoUsuario=usuario%2@"
                                              "facultad-de-ciencias-economicas.orvante.edu; nombreCompletoUsuario="
                                              "APELLIDO%3 MATERNO NOMBRE SEGUNDO; nombreUsuario=usuario%2")
                                   .arg(i % 100000, 5, 10, QLatin1Char('0')).arg(i).arg(i % 97));
        rows.setText(u"resultado", i % 7 ? QStringLiteral("positivo") : QStringLiteral("403"));
        rows.post();
    }
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    TFormBitacora window;
    fill(window.MemDataset1);
    std::vector<double> firstPage;
    size_t pages = 0;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer t;
        t.start();
        const report::Document doc = window.prepare();
        const QImage shown = report::renderPage(doc, 0, 96);
        firstPage.push_back(double(t.nsecsElapsed()) / 1e6);
        pages = doc.pages.size();
    }
    std::printf("audit report, %d requests, %zu pages (median of %d runs)\n", kRows, pages, kRuns);
    bench::printGoal("audit report first preview page shown, 10,000 requests", bench::median(firstPage),
                     bench::Bound::AtMost, 1000, "ms");
    return 0;
}
