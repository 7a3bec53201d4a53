#pragma once

#include "report/Document.h"
#include "report/Layout.h"
#include "report/Paginate.h"
#include "report/loader/ReportLoader.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

class RowSet;

// What the payroll reports share: the payroll detail columns, the state gate, the load and
// the preview, and the pieces of their layouts.
namespace payrollreport {

// Sizes in bytes of the payroll detail columns of one report window; 0 leaves a column out.
// monto is an integer column wherever it is declared.
struct DetailSizes {
    int kem, mes, dias;
    bool monto;
    int recibo, idPlanilla, nombreCompleto, ci, fechaFinal, facultad, estadoDetallePlanilla,
        cuenta, numeroCheque, numeroPlanilla, fechaTicket;
};
void declareDetailColumns(RowSet& rows, const DetailSizes& sizes);

// The thirteen keys of the payroll detail answer, monto a whole number of bolivianos.
report::LoadRules detailRules();

// Whether the state lets a report be printed; otherwise shows "La planilla no se procesado!!!".
bool processedOrShowMessage(const QString& estadoPlanilla);

// Posts idPlanilla to the endpoint, loads the answer into rows, shows the failure's own text
// when the request or the load failed, and opens the preview of prepare(loaded): the rows of
// this payroll, or no rows after a failure or an empty answer.
void loadAndPreview(const QString& endpoint, const QString& idPlanilla, RowSet& rows,
                    const report::LoadRules& rules,
                    const std::function<report::Document(bool loaded)>& prepare, const QString& title);

// The preview's title (and the export's file name): the report, the payroll's number and its
// month, from the payroll list, or from the loaded rows when the list does not have it.
QString previewTitle(const QString& report, const QString& idPlanilla, const RowSet& rows, bool loaded);

// One column of a payroll list: its heading, and what its cells print (a field, the row
// number in the group when field is empty, or a fixed text).
struct ListColumn {
    QString heading;
    QString field;
    double x, width;
    Qt::Alignment align = Qt::AlignLeft;
    QString fixedText;            // printed in every row instead of a field
    bool hiddenHeading = false;   // the heading is printed in white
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
    std::vector<ListColumn> columns;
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
