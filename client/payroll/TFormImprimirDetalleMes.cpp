#include "payroll/TFormImprimirDetalleMes.h"

#include "payroll/PayrollReportRows.h"
#include "report/PageBands.h"
#include "report/RowSetRows.h"
#include "ui/WindowRegistry.h"

using namespace Qt::StringLiterals;

namespace {

report::Layout reportLayout()
{
    payrollreport::FacultyListRules rules;
    rules.titles = {u"Detalle de Becarios que cancelaron su valorado"_s};
    rules.barcode = report::BarcodeKind::Ean128B;
    rules.columns = {
        {u"N°"_s, QString(), 0, 30},
        {u"Nombre Completo"_s, u"nombreCompleto"_s, 32, 292},
        {u"C.I."_s, u"ci"_s, 326, 90},
        {u"Cod. Kem"_s, u"kem"_s, 418, 100},
        {u"Recibo"_s, u"recibo"_s, 520, 100},
        {u"Fec. Con. Beca"_s, u"fechaFinal"_s, 622, 154},
    };
    rules.sums = false;
    return payrollreport::facultyListLayout(rules);
}

} // namespace

TFormImprimirDetalleMes::TFormImprimirDetalleMes() : RLReport1(reportLayout())
{
    MemDataset1.setObjectName(u"MemDataset1"_s);
    payrollreport::declareDetailColumns(MemDataset1, {50, 50, 50, true, 50, 20, 200, 50, 20, 200, 80, 20, 20, 20, 50});
}

report::Hooks TFormImprimirDetalleMes::hooks(const QDateTime& printedAt) const
{
    return payrollreport::listHooks(printedAt);
}

report::Document TFormImprimirDetalleMes::prepare(const QDateTime& printedAt) const
{
    return report::Paginate(RLReport1, report::RowSetRows(MemDataset1), hooks(printedAt));
}

report::Document TFormImprimirDetalleMes::prepareEmpty(const QDateTime& printedAt) const
{
    return report::Paginate(RLReport1, report::TableRows(), hooks(printedAt));
}

TFormImprimirDetalleMes& FormImprimirDetalleMes()
{
    return windowRegistry().instance<TFormImprimirDetalleMes>();
}

void ImprimirDetalleMes(const QString& idPlanilla, const QString& estadoPlanilla)
{
    if (!payrollreport::processedOrShowMessage(estadoPlanilla))
        return;
    TFormImprimirDetalleMes& form = FormImprimirDetalleMes();
    payrollreport::loadAndPreview(
        u"/imprimirDetalleMes.php"_s, idPlanilla, form.MemDataset1, payrollreport::detailRules(),
        [&form](bool loaded) { return loaded ? form.prepare() : form.prepareEmpty(); },
        u"Detalle de Becarios que cancelaron su valorado"_s);
}
