#include "payroll/RLReportBecarios.h"

#include "report/PageBands.h"
#include "report/Paginate.h"
#include "report/RowSetRows.h"
#include "ui/Dialogs.h"

using namespace Qt::StringLiterals;
using report::Element;

namespace {

const report::FontSpec arial10{u"Arial"_s, 10};
const report::FontSpec arial10Bold{u"Arial"_s, 10, true};
constexpr double rowHeight = 20;

struct Column {
    const char16_t* heading;
    const char16_t* field;   // nullptr: the row number
    double x, width;
    Qt::Alignment align;
};
const Column kColumns[] = {
    {u"Nro.", nullptr, 0, 36, Qt::AlignLeft},
    {u"Nombre Completo", u"nombreCompleto", 40, 290, Qt::AlignLeft},
    {u"Cod. Kem", u"kem", 334, 90, Qt::AlignLeft},
    {u"C.I.", u"ci", 428, 90, Qt::AlignRight},
    {u"Fecha Inicio", u"fechaInicial", 526, 110, Qt::AlignLeft},
    {u"Fecha Final", u"fechaFinal", 640, 100, Qt::AlignLeft},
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
    facultad.field = u"facultad"_s;
    report::Band groupHeader;
    groupHeader.height = 48;
    groupHeader.elements.push_back(
        Element::dataText(0, 4, u"facultad"_s, arial10Bold).boxWidth(width).named(u"facultadGrupo"_s));
    groupHeader.elements.push_back(Element::rule(0, 24, width));
    for (const Column& c : kColumns)
        groupHeader.elements.push_back(Element::label(c.x, 28, QString::fromUtf16(c.heading), arial10Bold)
                                           .boxWidth(c.width)
                                           .aligned(c.align));
    groupHeader.elements.push_back(Element::rule(0, 46, width));
    facultad.header = std::move(groupHeader);
    facultad.continuedElement = u"facultadGrupo"_s;
    layout.groups.push_back(std::move(facultad));

    report::Band detail;
    detail.height = rowHeight;
    for (const Column& c : kColumns) {
        // The number is the count of holders printed so far plus one, across the groups.
        Element e = c.field ? Element::dataText(c.x, 3, QString::fromUtf16(c.field))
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
    return report::Paginate(RLReportBecarios(), report::RowSetRows(becarios), hooks);
}

void ImprimirBecarios(const RowSet& becarios)
{
    dialogs().preview(PrepararReporteBecarios(becarios), u"Detalle de Becarios"_s);
}
