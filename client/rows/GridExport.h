#pragma once

#include <QLocale>
#include <QString>

#include <functional>
#include <stdexcept>
#include <vector>

class DataGrid;
class RowSet;

// A grid's rows to a spreadsheet file: a workbook (.xlsx) or comma-separated text (.csv).
// What is written is what the user sees: the rows the grid shows (after its filter), its
// data columns that can be seen, in the order they stand, titles first.

enum class ExportFormat { Xlsx, Csv };

// One column of an export: the row set column it reads, with its title and width as shown.
struct ExportColumn {
    int field = -1;            // the row set's column
    QString title;
    int widthPixels = 0;
    bool hundredths = false;   // an amount in whole hundredths (GridColumn::hundredths)
};

// The grid's data columns the user can see, in the order they stand (a title dragged to
// another place counts where it is now), with their present widths. Action columns and
// hidden columns are left out.
std::vector<ExportColumn> exportColumns(const DataGrid& grid);

// Told how many rows are written so far, every few hundred rows; answers false to stop the
// export, which then leaves no file.
using ExportProgress = std::function<bool(int rowsWritten)>;

// Why an export failed, in words for the user.
class ExportError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class ExportOutcome { Written, Cancelled };

// Writes the visible rows of `rows` to `path`. The file is written beside its place under
// another name and takes the place only when it is whole: a failure or a cancel leaves no
// file behind and an existing file as it was. Throws ExportError.
//
// Workbook: one sheet, the titles in bold on the frozen first row, each column as wide as
// the grid shows it. An amount column holds numbers of bolivianos with two decimals
// ("#,##0.00"); a column whose every value is a date ("yyyy-MM-dd", or with a time
// "yyyy-MM-dd HH:mm[:ss[.zzz]]") holds dates; an integer column numbers; every other value is
// text, so that codes keep their leading zeros. Written row by row (constant memory).
//
// CSV: UTF-8 with a byte-order mark (so that spreadsheet programs read the accents), lines
// ending in CR LF, the locale's list separator (csvSeparator) and an amount with the
// locale's decimal mark and two decimals, no grouping; a value holding the separator, a
// quote or a line break is quoted, its quotes doubled. A text that a spreadsheet program would
// run as a formula ("=...", "+...", "-...", "@..." that is not a plain number) gets a leading
// apostrophe, which makes it show as the text it is. Other values are written as shown.
ExportOutcome writeXlsx(const RowSet& rows, const std::vector<ExportColumn>& columns, const QString& path,
                        const ExportProgress& progress = {});
ExportOutcome writeCsv(const RowSet& rows, const std::vector<ExportColumn>& columns, const QString& path,
                       const QLocale& locale = QLocale(), const ExportProgress& progress = {});

// ";" where the locale's decimal mark is a comma (es_BO), "," elsewhere.
QChar csvSeparator(const QLocale& locale);
