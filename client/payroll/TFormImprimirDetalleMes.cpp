/*
 * Builds the month payment detail as a faculty list report and prints it for one payroll.
 * reportLayout sets the title, the barcode and six columns, and the constructor hands that layout
 * to DetailReport. ImprimirDetalleMes asks the registry's one instance to load
 * "/imprimirDetalleMes.php" and open the preview.
 */
#include "payroll/TFormImprimirDetalleMes.h"

#include "payroll/PayrollReportRows.h"
#include "report/PageBands.h"
#include "ui/WindowRegistry.h"

using namespace Qt::StringLiterals;

namespace {

report::Layout reportLayout()
{
    payrollreport::FacultyListRules rules;
    rules.titles = {u"Detalle de Becarios que cancelaron su valorado"_s};
    rules.barcode = report::BarcodeKind::Ean128B;
    // Each column gives its heading, row field, x position and width. The number column has no
    // field. The positions leave a 2-unit gap: 32 + 292 = 324, so "C.I." starts at 326.
    rules.columns = {
        {u"N°"_s, QString(), 0, 30},
        {u"Nombre Completo"_s, payrolllines::nombreCompleto, 32, 292},
        {u"C.I."_s, payrolllines::ci, 326, 90},
        {u"Cod. Kem"_s, payrolllines::kem, 418, 100},
        {u"Recibo"_s, payrolllines::recibo, 520, 100},
        {u"Fec. Con. Beca"_s, payrolllines::fechaFinal, 622, 154},
    };
    // With sums off, the faculty list adds no totals row for these text columns.
    rules.sums = false;
    return payrollreport::facultyListLayout(rules);
}

} // namespace

TFormImprimirDetalleMes::TFormImprimirDetalleMes()
    : DetailReport(reportLayout(), {50, 50, 50, payrolllines::integer, 50, 20, 200, 50, 20, 200, 80, 20, 20, 20, 50})
{
}

TFormImprimirDetalleMes& FormImprimirDetalleMes()
{
    return windowRegistry().instance<TFormImprimirDetalleMes>();
}

void ImprimirDetalleMes(const QString& idPlanilla, const QString& estadoPlanilla)
{
    FormImprimirDetalleMes().printPayroll(u"/imprimirDetalleMes.php"_s, idPlanilla, estadoPlanilla, u"Detalle de Becarios que cancelaron su valorado"_s);
}
