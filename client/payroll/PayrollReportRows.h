#pragma once

#include "report/Document.h"
#include "report/Layout.h"
#include "report/ListColumns.h"
#include "report/Paginate.h"
#include "report/loader/PayrollLines.h"
#include "report/loader/ReportCommand.h"
#include "report/loader/ReportLoader.h"
#include "rows/RowSet.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

// What the payroll reports share: the report holder with its load and preview, and the
// pieces of their layouts. The lines they print are payrolllines'.
namespace payrollreport {

// The preview's title (and the export's file name): the report, the payroll's number and its
// month, from the payroll list, or from the loaded rows when the list does not have it.
QString previewTitle(const QString& report, const QString& idPlanilla, const report::RowSource& loaded);

// Posts idPlanilla to the endpoint and runs the shared report command over rows: the failure's
// own text, then the preview of prepare over this payroll's rows (none after a failure or an
// empty answer), titled by previewTitle.
void loadAndPreview(const QString& endpoint, const QString& idPlanilla, RowSet& rows,
                    const report::LoadRules& rules, const report::PrepareLoaded& prepare, const QString& title);

// A payroll report that is never shown as a window: the payroll lines of its last load
// and its layout, printed with the list hooks. Each report is a class of its own name so that
// the window registry holds one of each.
class DetailReport {
public:
    RowSet MemDataset1;
    report::Layout RLReport1;

    // Over the rows the row set holds now.
    report::Document prepare(const QDateTime& printedAt = QDateTime::currentDateTime()) const;
    // Over the rows of one load.
    report::Document prepare(const report::RowSource& rows,
                             const QDateTime& printedAt = QDateTime::currentDateTime()) const;

    // Loads the lines of a processed or verified payroll from the endpoint and opens the
    // preview; another state only gets the gate's message.
    void printPayroll(const QString& endpoint, const QString& idPlanilla, const QString& estadoPlanilla,
                      const QString& title);

protected:
    DetailReport(report::Layout layout, const payrolllines::ColumnSizes& sizes);
};

// The faculty lists (total, bank, month detail): the common page header with the titles and
// the month, one page per faculty opened by "Facultad:", the faculty and the column headings,
// a rule under every row, optionally the faculty's sum of monto, and at the end the total of
// monto (optional) and "Cantidad total de becarios:" with the number of rows (through
// countMask when it is not empty); the common footer sentence on every page.
struct FacultyListRules {
    QStringList titles;
    report::BarcodeKind barcode = report::BarcodeKind::Code128B;
    double marginBottomMm = 10;
    std::vector<report::ListColumn> columns;
    bool sums = true;
    QString countMask;
};
report::Layout facultyListLayout(const FacultyListRules& rules);

// The hooks of a layout built here: the month name and the row numbers.
report::Hooks listHooks(const QDateTime& printedAt);

// The page footer sentence of the total, bank and month-detail reports.
report::Band footerBand(const report::Layout& layout);

// A row number that starts at 1 in each group: a hook for a DetailCount element.
void rowNumberHook(QString& text, const report::PrintContext& context);

} // namespace payrollreport
