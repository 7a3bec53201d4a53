#pragma once

#include "rows/GridExport.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QString>

#include <chrono>
#include <memory>

class DataGrid;
class QProgressDialog;
class QWidget;

// The filters of the file dialogs that save a grid's rows.
inline const QString xlsxFileFilter = QStringLiteral("Libros de Excel (*.xlsx)");
inline const QString csvFileFilter = QStringLiteral("Archivos CSV (*.csv)");

// Makes every grid's export entries work (setGridExportHandler): exportGridToFile under the
// failure boundary. The application object installs it.
void installGridExport();

// What an export entry does: asks for the file's name (dialogs().saveFile, which starts in
// the documents folder or the last folder used; the extension is added when the name has
// none), writes the grid's shown rows and columns there with a progress dialog for a long
// export, and tells why in a message when the file cannot be written.
void exportGridToFile(DataGrid& grid, ExportFormat format);
// The file name the save dialog offers for a grid's rows: the grid's accessible name, or
// "lista" for a grid without one.
QString exportFileName(const QWidget& grid);

// The progress of an export, as its ExportProgress: nothing for a short export; once it has
// taken longer than `delay`, a modal dialog with the rows written and "Cancelar". Answers
// false once the user cancelled.
class ExportProgressDialog {
public:
    explicit ExportProgressDialog(QWidget* parent, int rows,
                                  std::chrono::milliseconds delay = std::chrono::milliseconds(500));
    ~ExportProgressDialog();
    ExportProgressDialog(const ExportProgressDialog&) = delete;
    ExportProgressDialog& operator=(const ExportProgressDialog&) = delete;

    bool operator()(int rowsWritten);

private:
    QPointer<QWidget> parent_;
    int rows_;
    std::chrono::milliseconds delay_;
    QElapsedTimer clock_;
    std::unique_ptr<QProgressDialog> dialog_;
};
