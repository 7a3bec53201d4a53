/*
 * Builds the A4 statistics layout once, when the window registry creates the report holder, and
 * prints it from one load per call. EstadisticaFacultadDias hands the payroll id to
 * payrollreport::loadAndPreview, which fills MemDatasetEstadisticaFacultadDias under
 * statisticsRules and passes the loaded rows to prepare. prepare paginates the layout with the
 * shared list hooks. The detail band names its counter "nro" so that those hooks can number the
 * rows, and the summary sums the same cantidad field that the detail prints.
 */
#include "payroll/EstadisticaFacultadDias.h"

#include "payroll/PayrollReportRows.h"
#include "report/PageBands.h"
#include "report/RowSetRows.h"
#include "ui/WindowRegistry.h"

using namespace Qt::StringLiterals;
using report::Element;

namespace {

using report::arial10;
using report::arial10Bold;
// Each detail frame is drawn exactly this tall inside a band of the same height, so the boxes of
// consecutive rows touch and read as one table.
constexpr double rowHeight = 22;

// The columns sit edge to edge: each x is the previous x plus its width (0+40=40, 40+440=480,
// 480+100=580). The frames therefore form one continuous table 700 points wide.
const report::ListColumn cNro{u"N°"_s, {}, 0, 40}, cFacultad{u"Facultad:"_s, {}, 40, 440},
    cDias{u"Días"_s, {}, 480, 100}, cCantidad{u"Cantidad"_s, {}, 580, 120};

report::Layout statisticsLayout()
{
    report::Layout layout;
    layout.paper = report::Paper::A4;
    layout.font = arial10;

    report::PageHeaderOptions header;
    header.titles = {u"Distribución por facultad mes y dias"_s};
    header.barcode = report::BarcodeKind::Ean128B;
    header.monthField = u"mes"_s;
    layout.pageHeader = report::pageHeaderBand(layout, header);

    const double width = report::bodyWidthOf(layout);
    report::Band headings;
    headings.height = 26;
    headings.elements.push_back(Element::rule(0, 1, width));
    for (const report::ListColumn& c : {cNro, cFacultad, cDias, cCantidad})
        headings.elements.push_back(Element::label(c.x + 4, 5, c.heading, arial10Bold).boxWidth(c.width - 8));
    headings.elements.push_back(Element::rule(0, 24, width));
    layout.columnHeader = std::move(headings);

    report::Band detail;
    detail.height = rowHeight;
    auto& d = detail.elements;
    for (const report::ListColumn& c : {cNro, cFacultad, cDias, cCantidad})
        d.push_back(Element::frame(c.x, 0, c.width, rowHeight));
    // Named "nro" so that rowNumberHook from listHooks replaces its text with the context's detail
    // count plus one; this layout declares no group.
    d.push_back(Element::systemInfo(cNro.x + 4, 3, report::SystemInfo::DetailCount)
                    .boxWidth(cNro.width - 8).named(u"nro"_s));
    d.push_back(Element::dataText(cFacultad.x + 4, 3, u"facultad"_s).boxWidth(cFacultad.width - 8));
    d.push_back(Element::dataText(cDias.x + 4, 3, u"dias"_s).boxWidth(cDias.width - 8));
    d.push_back(Element::dataText(cCantidad.x + 4, 3, u"cantidad"_s)
                    .boxWidth(cCantidad.width - 8).aligned(Qt::AlignRight));
    layout.detail = std::move(detail);

    report::Band summary;
    summary.height = 40;
    auto& s = summary.elements;
    s.push_back(Element::rule(0, 4, width));
    s.push_back(Element::label(cFacultad.x + 4, 10, u"Cantidad total de becarios:"_s, arial10Bold));
    // Sums cantidad over every detail row, and the mask groups thousands, e.g. a total of 1234
    // prints as 1,234.
    s.push_back(Element::result(cCantidad.x + 4, 10, report::ResultKind::Sum, u"cantidad"_s, arial10Bold)
                    .masked(u"#,###,##0"_s).boxWidth(cCantidad.width - 8).aligned(Qt::AlignRight));
    // underlined twice
    s.push_back(Element::rule(cCantidad.x, 30, cCantidad.width));
    // Three points below the first rule and only as wide as the Cantidad column, so the double
    // line stands under the total alone.
    s.push_back(Element::rule(cCantidad.x, 33, cCantidad.width));
    layout.summary = std::move(summary);
    report::addPageNumbers(layout);
    return layout;
}

// dias and cantidad must be whole numbers; dias is kept as its decimal text ("07" -> "7").
report::LoadRules statisticsRules()
{
    report::LoadRules rules;
    rules.keys = sameNames({"mes", "facultad", "dias", "cantidad"});
    // There is no pre-check of the answer, and the rows are cleared only when the answer brings
    // rows; dias and cantidad are the strict fields.
    rules.options.preCheck = LoadOptions::PreCheck::None;
    rules.options.clearing = LoadOptions::Clearing::WhenNotEmpty;
    rules.options.strict = {{u"dias"_s}, {u"cantidad"_s}};
    return rules;
}

} // namespace

EstadisticaFacultadDiasReport::EstadisticaFacultadDiasReport() : RLReportEstadisticaFacultadDias(statisticsLayout())
{
    RowSet& rows = MemDatasetEstadisticaFacultadDias;
    rows.setObjectName(u"MemDatasetEstadisticaFacultadDias"_s);
    rows.addTextColumn(u"facultad"_s, 200);
    rows.addTextColumn(u"dias"_s, 50);
    rows.addIntegerColumn(u"cantidad"_s);
    rows.addTextColumn(u"mes"_s, 20);
    // The column that the report header reads for its month.
    rows.keepWhole({u"mes"});
}

// Paginates whatever the row set holds at the moment of the call.
report::Document EstadisticaFacultadDiasReport::prepare(const QDateTime& printedAt) const
{
    return prepare(report::RowSetRows(MemDatasetEstadisticaFacultadDias), printedAt);
}

// The overload that loadAndPreview's callback uses with the rows of one load.
report::Document EstadisticaFacultadDiasReport::prepare(const report::RowSource& rows, const QDateTime& printedAt) const
{
    return report::Paginate(RLReportEstadisticaFacultadDias, rows, payrollreport::listHooks(printedAt));
}

EstadisticaFacultadDiasReport& estadisticaFacultadDiasReport()
{
    return windowRegistry().instance<EstadisticaFacultadDiasReport>();
}

void EstadisticaFacultadDias(const QString& idPlanilla)
{
    EstadisticaFacultadDiasReport& report = estadisticaFacultadDiasReport();
    // Only the report part of the title is passed here; previewTitle adds the payroll's number and
    // month.
    payrollreport::loadAndPreview(
        u"/estadisticaFacultadDias.php"_s, idPlanilla, report.MemDatasetEstadisticaFacultadDias, statisticsRules(),
        [&report](const report::RowSource& loaded) { return report.prepare(loaded); },
        u"Distribución por facultad mes y dias"_s);
}
