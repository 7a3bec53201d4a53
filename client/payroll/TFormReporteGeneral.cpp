/*
 * Lays out the "RACION PARA COMENSALES" list by hand and prints it for a payroll. generalLayout
 * builds a Letter page with a page header band, a ruled column heading band, a 24-unit detail row
 * and page numbers. The constructor passes the layout to DetailReport, and ReporteGeneral has the
 * registry's one instance load "/reporteGeneral.php" and open the preview. The six column
 * constants carry the x positions and widths shared by headings and detail cells, so the two line
 * up.
 */
#include "payroll/TFormReporteGeneral.h"

#include "payroll/PayrollReportRows.h"
#include "report/PageBands.h"
#include "ui/WindowRegistry.h"

using namespace Qt::StringLiterals;
using report::Element;

namespace {

using report::arial10;
using report::arial10Bold;
constexpr double rowHeight = 24;

// Columns keep a 2-unit gap: Nro ends at 30 and Nombre starts at 32. Firma, from 562 with width
// 212, reaches 774. The empty field slot means no column is bound to loaded data here.
const report::ListColumn cNro{u"N°"_s, {}, 0, 30}, cNombre{u"Nombre completo"_s, {}, 32, 300},
    cCi{u"C.I."_s, {}, 334, 90}, cRecibo{u"Recibo"_s, {}, 426, 90}, cDias{u"Días"_s, {}, 518, 40},
    cFirma{u"Firma"_s, {}, 562, 212};

report::Layout generalLayout()
{
    report::Layout layout;
    layout.paper = report::Paper::Letter;
    layout.font = arial10;

    report::PageHeaderOptions header;
    header.institution = false;
    header.titles = {u"RACION PARA COMENSALES"_s};
    header.barcode = report::BarcodeKind::Code128B;
    header.monthField = payrolllines::mes;
    layout.pageHeader = report::pageHeaderBand(layout, header);

    const double width = report::bodyWidthOf(layout);
    report::Band headings;
    headings.height = 26;
    // The rules at 1 and 24 frame the headings inside the 26-unit band.
    headings.elements.push_back(Element::rule(0, 1, width));
    for (const report::ListColumn& c : {cNro, cNombre, cCi, cRecibo, cDias, cFirma})
        headings.elements.push_back(Element::label(c.x, 5, c.heading, arial10Bold).boxWidth(c.width));
    headings.elements.push_back(Element::rule(0, 24, width));
    layout.columnHeader = std::move(headings);

    report::Band detail;
    detail.height = rowHeight;
    auto& d = detail.elements;
    // The number is the running count of printed detail rows, not a loaded field.
    d.push_back(Element::systemInfo(cNro.x, 4, report::SystemInfo::DetailCount).boxWidth(cNro.width).named(u"nro"_s));
    d.push_back(Element::dataText(cNombre.x, 4, payrolllines::nombreCompleto).boxWidth(cNombre.width));
    d.push_back(Element::dataText(cCi.x, 4, payrolllines::ci).boxWidth(cCi.width));
    d.push_back(Element::dataText(cRecibo.x, 4, payrolllines::recibo).boxWidth(cRecibo.width));
    // every holder of this list eats two rations: the loaded days are not printed
    d.push_back(Element::label(cDias.x, 4, u"2"_s).boxWidth(cDias.width));
    // A rule on the row's last unit separates holders. Firma has no cell, so its space stays blank
    // between rules for the signature.
    d.push_back(Element::rule(0, rowHeight - 1, width));
    layout.detail = std::move(detail);
    report::addPageNumbers(layout);
    return layout;
}

} // namespace

TFormReporteGeneral::TFormReporteGeneral()
    : DetailReport(generalLayout(), {50, 50, 10, 0, 30, 0, 200, 30, 0, 0, 0, 0, 0, 0, 0})
{
}

TFormReporteGeneral& FormReporteGeneral()
{
    return windowRegistry().instance<TFormReporteGeneral>();
}

void ReporteGeneral(const QString& idPlanilla, const QString& estadoPlanilla)
{
    FormReporteGeneral().printPayroll(u"/reporteGeneral.php"_s, idPlanilla, estadoPlanilla, u"Racion para comensales"_s);
}
