#include "payroll/TFormReporteGeneral.h"

#include "payroll/PayrollReportRows.h"
#include "report/PageBands.h"
#include "report/RowSetRows.h"
#include "ui/WindowRegistry.h"

using namespace Qt::StringLiterals;
using report::Element;

namespace {

const report::FontSpec arial10{u"Arial"_s, 10};
const report::FontSpec arial10Bold{u"Arial"_s, 10, true};
constexpr double rowHeight = 24;

struct Column {
    const char16_t* heading;
    double x, width;
};
constexpr Column cNro{u"N°", 0, 30}, cNombre{u"Nombre completo", 32, 300}, cCi{u"C.I.", 334, 90},
    cRecibo{u"Recibo", 426, 90}, cDias{u"Días", 518, 40}, cFirma{u"Firma", 562, 212};

report::Layout generalLayout()
{
    report::Layout layout;
    layout.paper = report::Paper::Letter;
    layout.font = arial10;

    report::PageHeaderOptions header;
    header.institution = false;
    header.titles = {u"RACION PARA COMENSALES"_s};
    header.barcode = report::BarcodeKind::Code128B;
    header.monthField = u"mes"_s;
    layout.pageHeader = report::pageHeaderBand(layout, header);

    const double width = report::bodyWidthOf(layout);
    report::Band headings;
    headings.height = 26;
    headings.elements.push_back(Element::rule(0, 1, width));
    for (const Column& c : {cNro, cNombre, cCi, cRecibo, cDias, cFirma})
        headings.elements.push_back(
            Element::label(c.x, 5, QString::fromUtf16(c.heading), arial10Bold).boxWidth(c.width));
    headings.elements.push_back(Element::rule(0, 24, width));
    layout.columnHeader = std::move(headings);

    report::Band detail;
    detail.height = rowHeight;
    auto& d = detail.elements;
    d.push_back(Element::systemInfo(cNro.x, 4, report::SystemInfo::DetailCount).boxWidth(cNro.width).named(u"nro"_s));
    d.push_back(Element::dataText(cNombre.x, 4, u"nombreCompleto"_s).boxWidth(cNombre.width));
    d.push_back(Element::dataText(cCi.x, 4, u"ci"_s).boxWidth(cCi.width));
    d.push_back(Element::dataText(cRecibo.x, 4, u"recibo"_s).boxWidth(cRecibo.width));
    // every holder of this list eats two rations: the loaded days are not printed
    d.push_back(Element::label(cDias.x, 4, u"2"_s).boxWidth(cDias.width));
    d.push_back(Element::rule(0, rowHeight - 1, width));
    layout.detail = std::move(detail);
    report::addPageNumbers(layout);
    return layout;
}

report::LoadRules generalRules()
{
    report::LoadRules rules;
    rules.keys = sameNames({"kem", "mes", "dias", "recibo", "nombreCompleto", "ci"});
    rules.options.preCheck = LoadOptions::PreCheck::None;
    rules.options.clearing = LoadOptions::Clearing::WhenNotEmpty;
    return rules;
}

} // namespace

TFormReporteGeneral::TFormReporteGeneral() : RLReport1(generalLayout())
{
    MemDataset1.setObjectName(u"MemDataset1"_s);
    payrollreport::declareDetailColumns(MemDataset1, {50, 50, 10, false, 30, 0, 200, 30, 0, 0, 0, 0, 0, 0, 0});
}

report::Hooks TFormReporteGeneral::hooks(const QDateTime& printedAt) const
{
    return payrollreport::listHooks(printedAt);
}

report::Document TFormReporteGeneral::prepare(const QDateTime& printedAt) const
{
    return report::Paginate(RLReport1, report::RowSetRows(MemDataset1), hooks(printedAt));
}

report::Document TFormReporteGeneral::prepareEmpty(const QDateTime& printedAt) const
{
    return report::Paginate(RLReport1, report::TableRows(), hooks(printedAt));
}

TFormReporteGeneral& FormReporteGeneral()
{
    return windowRegistry().instance<TFormReporteGeneral>();
}

void ReporteGeneral(const QString& idPlanilla, const QString& estadoPlanilla)
{
    if (!payrollreport::processedOrShowMessage(estadoPlanilla))
        return;
    TFormReporteGeneral& form = FormReporteGeneral();
    payrollreport::loadAndPreview(
        u"/reporteGeneral.php"_s, idPlanilla, form.MemDataset1, generalRules(),
        [&form](bool loaded) { return loaded ? form.prepare() : form.prepareEmpty(); },
        u"Racion para comensales"_s);
}
