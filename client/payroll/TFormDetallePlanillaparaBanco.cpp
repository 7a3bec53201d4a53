/*
 * Configures the bank payroll report on the shared faculty-list layout, with subtotals and a count
 * printed through the amount mask. One instance lives in the window registry.
 * DetallePlanillaParaBanco prints through that instance, behind the state gate of
 * DetailReport::printPayroll.
 */
#include "payroll/TFormDetallePlanillaparaBanco.h"

#include "payroll/PayrollReportRows.h"
#include "report/PageBands.h"
#include "ui/WindowRegistry.h"

using namespace Qt::StringLiterals;

namespace {

report::Layout reportLayout()
{
    payrollreport::FacultyListRules rules;
    rules.titles = {u"Planilla de Desembolso"_s, u"BECA COMEDOR UNIVERSITARIO POR BANCO"_s};
    rules.barcode = report::BarcodeKind::Code128B;
    rules.marginBottomMm = 25;
    // Most columns leave 2 points between them, but there are 10 between Monto and Recibo
    // (440+80=520, Recibo at 530). Cuenta ends at 612+164=776.
    rules.columns = {
        {u"N°"_s, QString(), 0, 30},
        {u"Nombre Completo"_s, payrolllines::nombreCompleto, 32, 282},
        {u"C.I."_s, payrolllines::ci, 316, 80},
        {u"Días"_s, payrolllines::dias, 398, 40, Qt::AlignRight},
        {u"Monto(Bs.)"_s, payrolllines::monto, 440, 80, Qt::AlignRight},
        {u"Recibo"_s, payrolllines::recibo, 530, 80},
        {u"Cuenta"_s, payrolllines::cuenta, 612, 164},
    };
    rules.sums = true;
    // the office's bank form prints the count with the amount mask
    rules.countMask = u"#,###,##0.00"_s;
    return payrollreport::facultyListLayout(rules);
}

} // namespace

TFormDetallePlanillaparaBanco::TFormDetallePlanillaparaBanco()
    : DetailReport(reportLayout(), {50, 50, 10, payrolllines::integer, 50, 10, 200, 50, 20, 200, 50, 50, 50, 50, 0})
{
}

TFormDetallePlanillaparaBanco& FormDetallePlanillaparaBanco()
{
    return windowRegistry().instance<TFormDetallePlanillaparaBanco>();
}

void DetallePlanillaParaBanco(const QString& idPlanilla, const QString& estadoPlanilla)
{
    // Only the endpoint and the title separate this report from the cashier report.
    FormDetallePlanillaparaBanco().printPayroll(u"/verPlanillaBanco.php"_s, idPlanilla, estadoPlanilla, u"Planilla de Desembolso - Banco"_s);
}
