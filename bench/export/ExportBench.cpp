// The holders of every faculty on the "large" data set, loaded into the holders page as
// "Aceptar" loads them, written from its grid to a workbook and to CSV. Runs offscreen.
// Prints each figure beside its goal: name, figure, goal, ok or NOT MET.
#include "EveryFacultySearch.h"
#include "Goals.h"
#include "rows/GridExport.h"
#include "rows/RowSet.h"
#include "ui/Application.h"
#include "ui/WindowRegistry.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The middle of five timings of the writing, in milliseconds.
double middleOfFive(const std::function<void()>& write)
{
    std::vector<double> ms;
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer clock;
        clock.start();
        write();
        ms.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    return bench::median(ms);
}

} // namespace

int main(int argc, char** argv)
{
    offscreenWithBuiltService();
    Application app(argc, argv);
    EveryFacultySearch everyFaculty;
    everyFaculty.search.SpeedButton1Click();
    const RowSet& rows = everyFaculty.holders.MemDatasetBecarios();
    const std::vector<ExportColumn> columns = exportColumns(*everyFaculty.grid);

    QTemporaryDir folder;
    const QString book = folder.filePath(u"becarios.xlsx"_s), text = folder.filePath(u"becarios.csv"_s);
    const double xlsx = middleOfFive([&] {
        if (writeXlsx(rows, columns, book, [](int) { return true; }) != ExportOutcome::Written)
            std::abort();
    });
    const double csv = middleOfFive([&] {
        if (writeCsv(rows, columns, text, QLocale(), [](int) { return true; }) != ExportOutcome::Written)
            std::abort();
    });
    const qint64 xlsxBytes = QFileInfo(book).size(), csvBytes = QFileInfo(text).size();
    std::printf("holders of every faculty: %d rows, %zu columns; .xlsx %.1f MB, .csv %.1f MB\n", rows.visibleCount(),
                columns.size(), double(xlsxBytes) / 1e6, double(csvBytes) / 1e6);
    bench::printGoal("holders to .xlsx", xlsx, bench::Bound::AtMost, 2000, "ms");
    std::printf("%-32s %8.1f ms\n", "holders to .csv", csv);
    std::fflush(stdout);
    windowRegistry().clear();
    return 0;
}
