/*
 * Prints the dining hall page's diner list. dinerLayout builds an A4 layout with a new page for
 * each faculty value and a numbered row of the a, n and codigo fields. prepare paginates the row
 * set it is given, wrapped in RowSetRows, with the row-number hook. Nothing is loaded here; the
 * caller passes the rows it shows.
 */
#include "dining/TFormReporteComedor.h"

#include "dining/DiningReports.h"
#include "report/PageBands.h"
#include "report/RowSetRows.h"
#include "ui/WindowRegistry.h"

using report::Element;
using report::FontSpec;
using namespace Qt::StringLiterals;

namespace {

report::Layout dinerLayout()
{
    report::Layout layout;
    layout.paper = report::Paper::A4;
    layout.font = FontSpec{u"Arial"_s, 13};

    report::PageHeaderOptions header;
    header.titles = QStringList{u"Detalle de becarios que recibieron su producto"_s};
    header.barcode = report::BarcodeKind::Ean128B;
    layout.pageHeader = report::pageHeaderBand(layout, header);

    report::Group faculty;
    // The group field and the detail fields name diner row-set columns directly, so a column
    // renamed there is no longer found by this layout.
    faculty.field = u"facultad"_s;
    faculty.newPage = true;
    faculty.header = dining::facultyGroupHeader(
        {{0, u"N°"_s}, {40, u"Nombre Completo"_s}, {512, u"Cod. Kem"_s}}, FontSpec{u"Arial Narrow"_s, 13, true});
    faculty.continuedElement = QString(dining::facultyHeadingElement);
    layout.groups.push_back(faculty);

    report::Band detail;
    detail.height = 20;
    auto& e = detail.elements;
    e.push_back(Element::systemInfo(0, 2, report::SystemInfo::DetailCount).boxWidth(36).named(u"RLSystemInfo3"_s));
    // a and n sit side by side; the "Nombre Completo" heading at 40 spans both, and n has no
    // heading of its own.
    e.push_back(Element::dataText(40, 2, u"a"_s).boxWidth(240));
    e.push_back(Element::dataText(284, 2, u"n"_s).boxWidth(224));
    e.push_back(Element::dataText(512, 2, u"codigo"_s).boxWidth(120));
    layout.detail = detail;
    report::addPageNumbers(layout);
    return layout;
}

}  // namespace

TFormReporteComedor::TFormReporteComedor() : RLReport1(dinerLayout()) {}

void TFormReporteComedor::RLSystemInfo3BeforePrint(QString& text)
{
    dining::rowNumberInGroup(text);
}

report::Document TFormReporteComedor::prepare(const RowSet& rows, const QDateTime& printedAt) const
{
    report::Hooks h;
    h.printedAt = printedAt;
    h.on(u"RLSystemInfo3"_s, [](QString& t, const report::PrintContext&) { RLSystemInfo3BeforePrint(t); });
    // Rows are printed in the row set's order, with the print time taken from printedAt.
    return report::Paginate(RLReport1, report::RowSetRows(rows), h);
}

TFormReporteComedor& FormReporteComedor()
{
    return windowRegistry().instance<TFormReporteComedor>();
}
