/*
 * Holds what the payroll reports share. loadAndPreview posts the payroll id, fills a row set and
 * opens the preview under a title built by previewTitle. DetailReport keeps one report's rows and
 * layout, and its printPayroll checks the payroll's state before any request is sent.
 * facultyListLayout builds the faculty-grouped list that the total and bank reports use. listHooks
 * installs the month-name hook and the row-number hook for the "nro" element, so a layout built
 * here is paginated with listHooks.
 */
#include "payroll/PayrollReportRows.h"

#include "backend/PostForm.h"
#include "report/PageBands.h"
#include "report/Paginate.h"
#include "payroll/TabSheetGestionador.h"
#include "report/RowSetRows.h"
#include "rows/RowSet.h"
#include "ui/WindowRegistry.h"

using namespace Qt::StringLiterals;

namespace payrollreport {

QString previewTitle(const QString& report, const QString& idPlanilla, const report::RowSource& loaded)
{
    // The payroll list on the page (when there is one) knows the number and the month of
    // every payroll; the report's rows know them for the reports whose rows carry them.
    if (const TabSheetGestionador* page = windowRegistry().find<TabSheetGestionador>()) {
        const RowSet& list = page->MemDatasetPlanilla();
        const int id = list.columnIndex(u"idPlanilla");
        const int numero = list.columnIndex(u"numeroPlanilla");
        const int mes = list.columnIndex(u"mes");
        // Stops at the first row whose idPlanilla matches; when the list has no idPlanilla column
        // the loop never runs and the title comes from the loaded rows.
        for (int r = 0; r < list.rowCount() && id >= 0; ++r)
            if (list.text(r, id) == idPlanilla)
                return report::payrollReportTitle(report, list.text(r, numero), list.text(r, mes));
    }
    // Reached when no payroll page is registered or when no row of its list matches.
    return report::payrollReportTitle(report, loaded);
}

void loadAndPreview(const QString& endpoint, const QString& idPlanilla, RowSet& rows,
                    const report::LoadRules& rules, const report::PrepareLoaded& prepare, const QString& title)
{
    // The post is wrapped in a lambda so that previewLoaded runs it itself; the body is the single
    // form field idPlanilla=<id>, e.g. idPlanilla=17.
    report::previewLoaded([&] { return PostForm(endpoint, {u"idPlanilla="_s + idPlanilla}); }, rows, rules, prepare,
                          [&](const report::RowSource& loaded) { return previewTitle(title, idPlanilla, loaded); });
}

DetailReport::DetailReport(report::Layout layout, const payrolllines::ColumnSizes& sizes)
    : RLReport1(std::move(layout))
{
    MemDataset1.setObjectName(u"MemDataset1"_s);
    // The sizes set the widths of the columns that payrolllines declares here, and
    // payrolllines::rules later derives the load rules from these same columns.
    payrolllines::declareColumns(MemDataset1, sizes);
}

report::Document DetailReport::prepare(const QDateTime& printedAt) const
{
    return prepare(report::RowSetRows(MemDataset1), printedAt);
}

report::Document DetailReport::prepare(const report::RowSource& rows, const QDateTime& printedAt) const
{
    return report::Paginate(RLReport1, rows, listHooks(printedAt));
}

void DetailReport::printPayroll(const QString& endpoint, const QString& idPlanilla, const QString& estadoPlanilla,
                                const QString& title)
{
    // A state the gate rejects ends here after its message, before any request is made.
    if (!payrolllines::processedOrShowMessage(estadoPlanilla))
        return;
    // The lambda captures this, the registry's single instance of the concrete report.
    loadAndPreview(endpoint, idPlanilla, MemDataset1, payrolllines::rules(MemDataset1),
                   [this](const report::RowSource& loaded) { return prepare(loaded); }, title);
}

report::Band footerBand(const report::Layout& layout)
{
    // The sentence is printed in Arial 9, the same font facultyListLayout gives the page numbers.
    return report::pageFooterSentenceBand(
        layout,
        u"El reporte fue procesado a partir de datos que se encuentran en el servidor situado en la ORDU; "
        u"registrados por la Comisión de Calificación y del Responsable Tomas Rendel"_s,
        report::FontSpec{u"Arial"_s, 9});
}

namespace {
using report::arial10;
using report::arial10Bold;
const report::FontSpec arial11Bold{u"Arial"_s, 11, true};
const QString amountMask = u"#,###,##0.00"_s;
constexpr double rowHeight = 20;

// The column whose field is monto, where the sums stand; the last column when none is.
const report::ListColumn& amountColumn(const std::vector<report::ListColumn>& columns)
{
    // Columns are matched by field, so a fixed-text column or a numbering column never qualifies.
    // The vector must not be empty, because back() needs a last element.
    for (const report::ListColumn& c : columns)
        if (c.field == payrolllines::monto)
            return c;
    return columns.back();
}
} // namespace

report::Layout facultyListLayout(const FacultyListRules& rules)
{
    using report::Element;
    report::Layout layout;
    layout.paper = report::Paper::Letter;
    layout.marginLeftMm = layout.marginRightMm = 5;
    layout.marginBottomMm = rules.marginBottomMm;
    layout.font = arial10;

    report::PageHeaderOptions header;
    header.titles = rules.titles;
    header.barcode = rules.barcode;
    header.monthField = payrolllines::mes;
    layout.pageHeader = report::pageHeaderBand(layout, header);

    const double width = report::bodyWidthOf(layout);
    // The sums, both per faculty and at the end, are aligned under this column.
    const report::ListColumn& amount = amountColumn(rules.columns);

    report::Band groupHeader;
    groupHeader.height = 56;
    auto& h = groupHeader.elements;
    h.push_back(Element::label(0, 4, u"Facultad:"_s, arial11Bold));
    h.push_back(Element::dataText(80, 4, payrolllines::facultad, arial11Bold).boxWidth(width - 80).named(u"facultadGrupo"_s));
    h.push_back(Element::rule(0, 30, width));
    for (const report::ListColumn& c : rules.columns) {
        // A hidden heading is still laid out but printed in white, so its column keeps its place
        // without visible text.
        Element e = Element::label(c.x, 34, c.heading, arial10Bold).boxWidth(c.width).aligned(c.align);
        if (c.hiddenHeading)
            e.colored(Qt::white);
        h.push_back(e);
    }
    h.push_back(Element::rule(0, 54, width));

    report::Group faculty;
    faculty.field = payrolllines::facultad;
    // Every faculty starts on a new page; the header is named facultadGrupo for the group's
    // continuedElement.
    faculty.newPage = true;
    faculty.header = std::move(groupHeader);
    faculty.continuedElement = u"facultadGrupo"_s;
    if (rules.sums) {
        report::Band groupFooter;
        groupFooter.height = 28;
        // The "Bs." label sits 40 points left of the amount column, e.g. at 400 for the bank
        // report's Monto column at 440.
        groupFooter.elements.push_back(Element::label(amount.x - 40, 6, u"Bs."_s, arial10Bold));
        groupFooter.elements.push_back(Element::result(amount.x, 6, report::ResultKind::Sum, payrolllines::monto, arial10Bold)
                                           .masked(amountMask).boxWidth(amount.width).aligned(Qt::AlignRight));
        faculty.footer = std::move(groupFooter);
    }
    layout.groups.push_back(std::move(faculty));

    report::Band detail;
    detail.height = rowHeight;
    for (const report::ListColumn& c : rules.columns) {
        // A column prints its fixed text when it has some, the row counter named "nro" when it has
        // no field, and otherwise the field's value; e.g. the N° column, which has an empty field,
        // becomes the counter.
        Element e = !c.fixedText.isEmpty() ? Element::label(c.x, 2, c.fixedText)
            : c.field.isEmpty()            ? Element::systemInfo(c.x, 2, report::SystemInfo::DetailCount).named(u"nro"_s)
                                           : Element::dataText(c.x, 2, c.field);
        detail.elements.push_back(e.boxWidth(c.width).aligned(c.align));
    }
    // Drawn at y 19, one point above the bottom edge of each 20-high row.
    detail.elements.push_back(Element::rule(0, rowHeight - 1, width));
    layout.detail = std::move(detail);

    report::Band summary;
    // y walks down the summary. With sums the total stands at 6 and the count at 28, for a height
    // of 52; without sums the count stands at 6 and the height is 30.
    double y = 6;
    if (rules.sums) {
        summary.elements.push_back(Element::label(amount.x - 40, y, u"Bs."_s, arial10Bold));
        summary.elements.push_back(Element::result(amount.x, y, report::ResultKind::Sum, payrolllines::monto, arial10Bold)
                                       .masked(amountMask).boxWidth(amount.width).aligned(Qt::AlignRight));
        y += 22;
    }
    summary.elements.push_back(Element::label(32, y, u"Cantidad total de becarios:"_s, arial10Bold));
    // Takes an empty field name, because the count is of rows rather than of a field's values.
    Element count = Element::result(232, y, report::ResultKind::Count, QString(), arial10Bold);
    if (!rules.countMask.isEmpty())
        count.masked(rules.countMask);
    summary.elements.push_back(count);
    summary.height = y + 24;
    layout.summary = std::move(summary);

    layout.pageFooter = footerBand(layout);
    report::addPageNumbers(layout, report::FontSpec{u"Arial"_s, 9});
    return layout;
}

report::Hooks listHooks(const QDateTime& printedAt)
{
    report::Hooks h;
    h.printedAt = printedAt;
    h.on(u"mesCabecera"_s, report::monthNameHook());
    // Hooks are keyed by element name; "nro" is the name given to the counter in facultyListLayout
    // and in the statistics report.
    h.on(u"nro"_s, rowNumberHook);
    return h;
}

void rowNumberHook(QString& text, const report::PrintContext& context)
{
    // A context detail count of 0 prints "1".
    text = QString::number(context.detailCount + 1);
}

} // namespace payrollreport
