/*
 * Builds the letter-sized holders list, grouped by faculty, and paginates it over the holders row
 * set. Only the print time is set as a hook. No "nro" hook is installed, so the number column uses
 * the RecordNumber system field instead.
 */
#include "payroll/RLReportBecarios.h"

#include "report/ListColumns.h"
#include "report/PageBands.h"
#include "report/Paginate.h"
#include "report/RowSetRows.h"
#include "ui/Dialogs.h"

using namespace Qt::StringLiterals;
using report::Element;

namespace {

using report::arial10;
using report::arial10Bold;
constexpr double rowHeight = 20;

// Columns leave a gap of 4 points between them and 8 before Fecha Inicio: 0+36 gives 40, 40+290
// gives 330 with the next column at 334, and 428+90 gives 518 with the next at 526. The one entry
// with no field is the number column.
const report::ListColumn kColumns[] = {
    {u"Nro."_s, {}, 0, 36},
    {u"Nombre Completo"_s, u"nombreCompleto"_s, 40, 290},
    {u"Cod. Kem"_s, u"kem"_s, 334, 90},
    {u"C.I."_s, u"ci"_s, 428, 90, Qt::AlignRight},
    {u"Fecha Inicio"_s, u"fechaInicial"_s, 526, 110},
    {u"Fecha Final"_s, u"fechaFinal"_s, 640, 100},
};

} // namespace

report::Layout RLReportBecarios()
{
    report::Layout layout;
    layout.paper = report::Paper::Letter;
    layout.font = arial10;

    report::PageHeaderOptions header;
    header.titles = {u"Detalle de Becarios facultad y tiempo de beca"_s};
    header.barcode = report::BarcodeKind::Ean128B;
    // Under the title, what the list holds (a date of one holder there would read as the
    // date of the whole list).
    header.subtitle = u"Becarios por facultad, con las fechas de inicio y conclusión de su beca"_s;
    layout.pageHeader = report::pageHeaderBand(layout, header);

    const double width = report::bodyWidthOf(layout);
    report::Group facultad;
    // Grouping follows the order in which the rows come, so rows of one faculty that are not
    // adjacent start another group.
    facultad.field = u"facultad"_s;
    report::Band groupHeader;
    groupHeader.height = 48;
    groupHeader.elements.push_back(
        Element::dataText(0, 4, u"facultad"_s, arial10Bold).boxWidth(width).named(u"facultadGrupo"_s));
    groupHeader.elements.push_back(Element::rule(0, 24, width));
    for (const report::ListColumn& c : kColumns)
        groupHeader.elements.push_back(Element::label(c.x, 28, c.heading, arial10Bold)
                                           .boxWidth(c.width)
                                           .aligned(c.align));
    groupHeader.elements.push_back(Element::rule(0, 46, width));
    facultad.header = std::move(groupHeader);
    // newPage is left unset, so several faculties can share a page, unlike in the faculty lists.
    facultad.continuedElement = u"facultadGrupo"_s;
    layout.groups.push_back(std::move(facultad));

    report::Band detail;
    detail.height = rowHeight;
    for (const report::ListColumn& c : kColumns) {
        // The number is the count of holders printed so far plus one, across the groups.
        Element e = !c.field.isEmpty() ? Element::dataText(c.x, 3, c.field)
                                       : Element::systemInfo(c.x, 3, report::SystemInfo::RecordNumber);
        detail.elements.push_back(e.boxWidth(c.width).aligned(c.align));
    }
    layout.detail = std::move(detail);
    report::addPageNumbers(layout);
    return layout;
}

report::Document PrepararReporteBecarios(const RowSet& becarios, const QDateTime& printedAt)
{
    report::Hooks hooks;
    hooks.printedAt = printedAt;
    // A fresh layout is built on every call, and the row set is read as it stands, filter
    // included.
    return report::Paginate(RLReportBecarios(), report::RowSetRows(becarios), hooks);
}

void ImprimirBecarios(const RowSet& becarios)
{
    // The preview is titled "Detalle de Becarios", without a payroll number or month.
    dialogs().preview(PrepararReporteBecarios(becarios), u"Detalle de Becarios"_s);
}
