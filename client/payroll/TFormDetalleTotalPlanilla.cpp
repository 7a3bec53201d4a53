/*
 * Configures the cashier payroll report on the shared faculty-list layout, with subtotals and the
 * count in its default form. The window registry holds one instance. VerPlanilla prints through
 * that instance, behind the state gate of DetailReport::printPayroll.
 */
#include "payroll/TFormDetalleTotalPlanilla.h"

#include "payroll/PayrollReportRows.h"
#include "report/PageBands.h"
#include "ui/WindowRegistry.h"

using namespace Qt::StringLiterals;

namespace {

report::Layout totalLayout()
{
    payrollreport::FacultyListRules rules;
    rules.titles = {u"Planilla de Desembolso"_s, u"BECA COMEDOR UNIVERSITARIO POR CAJA"_s};
    rules.barcode = report::BarcodeKind::Code128B;
    rules.marginBottomMm = 20;
    // The columns end at 626+150=776, the same right edge as the bank report. Leaving countMask
    // empty prints the holder count without a mask.
    rules.columns = {
        {u"N°"_s, QString(), 0, 30},
        {u"Nombre Completo"_s, payrolllines::nombreCompleto, 32, 262},
        {u"C.I."_s, payrolllines::ci, 296, 70, Qt::AlignRight},
        {u"Días"_s, payrolllines::dias, 368, 40, Qt::AlignRight},
        {u"Monto (Bs)"_s, payrolllines::monto, 410, 76, Qt::AlignRight},
        {u"N° Cheq."_s, payrolllines::numeroCheque, 490, 60, Qt::AlignHCenter},
        {u"Recibo"_s, payrolllines::recibo, 552, 70, Qt::AlignHCenter},
        // the last column is for the signature: its heading is printed in white
        {u"Firma"_s, payrolllines::cuenta, 626, 150, Qt::AlignLeft, QString(), true},
    };
    rules.sums = true;
    return payrollreport::facultyListLayout(rules);
}

} // namespace

TFormDetalleTotalPlanilla::TFormDetalleTotalPlanilla()
    : DetailReport(totalLayout(), {50, 10, 10, payrolllines::integer, 50, 10, 200, 20, 15, 200, 50, 50, 10, 10, 0})
{
}

TFormDetalleTotalPlanilla& FormDetalleTotalPlanilla()
{
    return windowRegistry().instance<TFormDetalleTotalPlanilla>();
}

void VerPlanilla(const QString& idPlanilla, const QString& estadoPlanilla)
{
    // The preview title gets the payroll's number and month added by previewTitle.
    FormDetalleTotalPlanilla().printPayroll(u"/verPlanilla.php"_s, idPlanilla, estadoPlanilla, u"Planilla de Desembolso - Caja"_s);
}
