// The holders search of every faculty on the "large" data set, from "Aceptar" to the painted
// grid, split into the service with the transfer (the bare request), the load into the
// holders page and the paint; then the holders filter over those rows. Runs offscreen.
#include "EveryFacultySearch.h"
#include "Goals.h"
#include "ServerFixture.h"
#include "backend/PostForm.h"
#include "backend/Settings.h"
#include "backend/Transport.h"
#include "folders/TFormBuscarFacultadTipoGestion.h"
#include "payroll/TabSheetGestionador.h"
#include "rows/DataGrid.h"
#include "rows/RowSet.h"
#include "rows/RowSetModel.h"
#include "ui/Application.h"
#include "ui/QtDialogs.h"
#include "ui/WindowRegistry.h"

#include <QComboBox>
#include <QPixmap>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using bench::median;

double msSince(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

} // namespace

int main(int argc, char** argv)
{
    offscreenWithBuiltService();
    Application app(argc, argv);
    EveryFacultySearch everyFaculty;
    TabSheetBecarios& page = everyFaculty.holders;
    DataGrid* grid = everyFaculty.grid;
    TFormBuscarFacultadTipoGestion& search = everyFaculty.search;
    const QStringList fields{u"facultad=%"_s, u"tipo=%"_s, u"gestion=2024"_s};

    constexpr int kRuns = 5;
    std::vector<double> bare, whole, paint, filter;
    qsizetype bytes = 0;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer t;
        t.start();
        bytes = PostForm(u"/gestionadorBuscarFacultadTipoGestion.php"_s, fields).size();
        bare.push_back(msSince(t));

        page.MemDatasetBecarios().clear();
        t.restart();
        search.SpeedButton1Click();          // request, transfer and load, as "Aceptar" does
        whole.push_back(msSince(t));
        t.restart();
        const QPixmap shown = grid->grab();   // paints the visible rows, as the screen would
        if (shown.isNull())
            std::abort();
        paint.push_back(msSince(t));

        // The filter works on the grid's current column: the full name.
        grid->setCurrentIndex(grid->rowSetModel()->index(0, grid->rowSetModel()->columnOfField(u"nombreCompleto"_s)));
        page.findChild<QLineEdit*>(u"Edit14"_s)->setText(u"MAMANI"_s);
        t.restart();
        page.Button4Click();
        filter.push_back(msSince(t));
        page.findChild<QLineEdit*>(u"Edit14"_s)->setText(u"%"_s);
        page.Button4Click();
    }
    const double service = median(bare), total = median(whole), painted = median(paint);
    std::printf("holders of every faculty: %d rows, %.1f MB answer\n", page.MemDatasetBecarios().rowCount(),
                double(bytes) / 1e6);
    std::printf("  service + transfer (bare request)  %8.1f ms\n", service);
    std::printf("  load into the holders page         %8.1f ms\n", total - service);
    std::printf("  paint of the grid                  %8.1f ms\n", painted);
    std::printf("  click to painted grid              %8.1f ms\n", total + painted);
    std::printf("  filter over those rows             %8.1f ms\n", median(filter));
    bench::printGoal("holders of every faculty, click to painted grid", total + painted, bench::Bound::AtMost, 1000, "ms");
    bench::printGoal("holders filter over those rows", median(filter), bench::Bound::AtMost, 20, "ms");
    std::fflush(stdout);
    // The page and the search window go before the application object does.
    windowRegistry().clear();
    return 0;
}
