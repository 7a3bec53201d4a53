/*
 * Turns a grid's export entry into a saved file. installGridExport registers a handler that runs
 * exportGridToFile under runGuarded. exportGridToFile asks for a path, collects the export
 * columns, and has writeXlsx or writeCsv write the rows, with an ExportProgressDialog as the
 * progress callback. The progress dialog only appears after its delay, and it signals a cancel
 * back to the writer through its return value. An ExportError becomes a message here; any other
 * exception goes on to runGuarded.
 */
#include "ui/GridExportDialogs.h"

#include "rows/DataGrid.h"
#include "rows/RowSet.h"
#include "ui/Dialogs.h"
#include "ui/Guard.h"

#include <QLocale>
#include <QProgressDialog>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

void installGridExport()
{
    setGridExportHandler([](DataGrid& grid, ExportFormat format) {
        runGuarded([&] { exportGridToFile(grid, format); });
    });
}

QString exportFileName(const QWidget& grid)
{
    // the list's own name ("Pagos del mes"), without what a folder name cannot hold on
    // either system the office uses
    QString name = grid.accessibleName();
    // For example, "Pagos: enero/febrero" becomes "Pagos enerofebrero". Control characters up to
    // 0x1f are removed as well.
    name.remove(QRegularExpression(u"[\\\\/:*?\"<>|\\x00-\\x1f]"_s));
    name = name.trimmed();
    // A name that is empty after cleaning, such as "///", becomes "lista".
    return name.isEmpty() ? u"lista"_s : name;
}

void exportGridToFile(DataGrid& grid, ExportFormat format)
{
    const RowSet* rows = grid.rowSet();
    // A grid without a row set exports nothing, and no save dialog appears.
    if (!rows)
        return;
    const bool xlsx = format == ExportFormat::Xlsx;
    const QString extension = xlsx ? u".xlsx"_s : u".csv"_s;
    QString path = dialogs().saveFile(xlsx ? u"Exportar a Excel"_s : u"Exportar a CSV"_s,
                                      xlsx ? xlsxFileFilter : csvFileFilter, exportFileName(grid) + extension);
    if (path.isEmpty())
        return;
    // The check ignores case: "Datos.XLSX" is kept as it is, while "Datos" becomes "Datos.xlsx".
    if (!path.endsWith(extension, Qt::CaseInsensitive))
        path += extension;
    const std::vector<ExportColumn> columns = exportColumns(grid);
    // The delay counts from here, before the first row is written.
    ExportProgressDialog progress(grid.window(), rows->visibleCount());
    const ExportProgress report = [&progress](int written) { return progress(written); };
    try {
        if (xlsx)
            writeXlsx(*rows, columns, path, report);
        else
            writeCsv(*rows, columns, path, QLocale(), report);
    } catch (const ExportError& failure) {
        dialogs().message(QString::fromStdString(failure.what()));
    }
}

ExportProgressDialog::ExportProgressDialog(QWidget* parent, int rows, std::chrono::milliseconds delay)
    : parent_(parent), rows_(rows), delay_(delay)
{
    clock_.start();
}

ExportProgressDialog::~ExportProgressDialog() = default;

bool ExportProgressDialog::operator()(int rowsWritten)
{
    if (!dialog_) {
        // Before the delay has passed there is no dialog and nothing to cancel, so writing always
        // goes on.
        if (clock_.elapsed() < delay_.count())
            return true;
        // If the parent window is gone, parent_.data() is null and the dialog has no parent.
        dialog_ = std::make_unique<QProgressDialog>(u"Exportando las filas de la lista..."_s, u"Cancelar"_s, 0,
                                                    rows_, parent_.data());
        dialog_->setObjectName(u"progresoExportacion"_s);
        dialog_->setWindowTitle(u"Exportar"_s);
        // Nothing else may be done while the file is written: the rows must stay as they are.
        dialog_->setWindowModality(Qt::ApplicationModal);
        dialog_->setMinimumDuration(0);
        // Reaching the last row neither hides nor resets the dialog. It closes when this object is
        // destroyed at the end of exportGridToFile.
        dialog_->setAutoClose(false);
        dialog_->setAutoReset(false);
    }
    // A modal progress dialog handles its events (the Cancel button) in setValue.
    dialog_->setValue(rowsWritten);
    // A false answer tells the writer to stop.
    return !dialog_->wasCanceled();
}
