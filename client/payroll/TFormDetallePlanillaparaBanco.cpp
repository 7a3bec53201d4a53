#include "payroll/TFormDetallePlanillaparaBanco.h"

#include "payroll/PayrollReportRows.h"
#include "report/PageBands.h"
#include "report/RowSetRows.h"
#include "ui/WindowRegistry.h"

using namespace Qt::StringLiterals;

namespace {

report::Layout reportLayout()
{
    payrollreport::FacultyListRules rules;
    rules.titles = {u"Planilla de Desembolso"_s, u"BECA COMEDOR UNIVERSITARIO POR BANCO"_s};
    rules.barcode = report::BarcodeKind::Code128B;
    rules.marginBottomMm = 25;
    rules.columns = {
        {u"N°"_s, QString(), 0, 30},
        {u"Nombre Completo"_s, u"nombreCompleto"_s, 32, 282},
        {u"C.I."_s, u"ci"_s, 316, 80},
        {u"Días"_s, u"dias"_s, 398, 40, Qt::AlignRight},
        {u"Monto(Bs.)"_s, u"monto"_s, 440, 80, Qt::AlignRight},
        {u"Recibo"_s, u"recibo"_s, 530, 80},
        {u"Cuenta"_s, u"cuenta"_s, 612, 164},
    };
    rules.sums = true;
    // the office's bank form prints the count with the amount mask
    rules.countMask = u"#,###,##0.00"_s;
    return payrollreport::facultyListLayout(rules);
}

} // namespace

TFormDetallePlanillaparaBanco::TFormDetallePlanillaparaBanco() : RLReport1(reportLayout())
{
    MemDataset1.setObjectName(u"MemDataset1"_s);
    payrollreport::declareDetailColumns(MemDataset1, {50, 50, 10, true, 50, 10, 200, 50, 20, 200, 50, 50, 50, 50, 0});
}

report::Hooks TFormDetallePlanillaparaBanco::hooks(const QDateTime& printedAt) const
{
    return payrollreport::listHooks(printedAt);
}

report::Document TFormDetallePlanillaparaBanco::prepare(const QDateTime& printedAt) const
{
    return report::Paginate(RLReport1, report::RowSetRows(MemDataset1), hooks(printedAt));
}

report::Document TFormDetallePlanillaparaBanco::prepareEmpty(const QDateTime& printedAt) const
{
    return report::Paginate(RLReport1, report::TableRows(), hooks(printedAt));
}

TFormDetallePlanillaparaBanco& FormDetallePlanillaparaBanco()
{
    return windowRegistry().instance<TFormDetallePlanillaparaBanco>();
}

void DetallePlanillaParaBanco(const QString& idPlanilla, const QString& estadoPlanilla)
{
    if (!payrollreport::processedOrShowMessage(estadoPlanilla))
        return;
    TFormDetallePlanillaparaBanco& form = FormDetallePlanillaparaBanco();
    payrollreport::loadAndPreview(
        u"/verPlanillaBanco.php"_s, idPlanilla, form.MemDataset1, payrollreport::detailRules(),
        [&form](bool loaded) { return loaded ? form.prepare() : form.prepareEmpty(); },
        u"Planilla de Desembolso - Banco"_s);
}
