/*
 * Builds and prints the ration list of a payroll. rationLayout assembles an A4 layout with the
 * month in its page header, a new page for each faculty, a numbered detail row per holder and a
 * closing count, and the constructor binds it to RLReport1 and declares the columns of
 * MemDataset1. ImprimirDetalleComedor checks the payroll state, posts its identifier, loads the
 * answer into MemDataset1 and hands the loaded rows to prepare, which registers the print-time
 * hooks and paginates. The month hook writes Mes and the hook of the four labels reads it, so
 * prepare resets Mes before each pagination.
 */
#include "dining/TFormImprimirDetalleComedor.h"

#include "backend/PostForm.h"
#include "dining/DiningReports.h"
#include "report/Format.h"
#include "report/PageBands.h"
#include "report/loader/PayrollLines.h"
#include "report/loader/ReportCommand.h"
#include "ui/WindowRegistry.h"

using report::Element;
using report::FontSpec;
using namespace Qt::StringLiterals;

namespace {

const FontSpec narrow15Bold{u"Arial Narrow"_s, 15, true};
const FontSpec narrow19Bold{u"Arial Narrow"_s, 19, true};

const QString kFooter = u"El reporte fue procesado a partir de datos que se encuentran en el servidor situado en la ORDU; "
                        "registrados por la Comisión de Calificación y del Responsable Tomas Rendel"_s;

report::Layout rationLayout()
{
    report::Layout layout;
    layout.paper = report::Paper::A4;
    layout.font = FontSpec{u"Arial"_s, 13};

    report::PageHeaderOptions header;
    header.institution = false;
    header.titles = QStringList{u"RACION PARA COMENSALES"_s};
    header.barcode = report::BarcodeKind::Code128B;
    header.monthField = payrolllines::mes;
    header.monthElement = u"RLDBText5"_s;
    header.monthFont = narrow19Bold;
    layout.pageHeader = report::pageHeaderBand(layout, header);

    report::Group faculty;
    faculty.field = payrolllines::facultad;
    faculty.newPage = true;
    // Each heading's x matches the x of its detail element below (0, 32, 362, 446, 520), so moving
    // a column means changing both lists.
    faculty.header = dining::facultyGroupHeader({{0, u"N°"_s},
                                                 {32, u"Nombre completo"_s},
                                                 {362, u"C.I."_s},
                                                 {446, u"Recibo"_s},
                                                 {520, u"Días"_s},
                                                 {640, u"Firma"_s}},
                                                narrow15Bold);
    faculty.continuedElement = QString(dining::facultyHeadingElement);
    layout.groups.push_back(faculty);

    report::Band detail;
    detail.height = 26;
    auto& e = detail.elements;
    // The name RLSystemInfo3 must match the one prepare hooks to rowNumberInGroup; otherwise the
    // cell prints the raw detail count.
    e.push_back(Element::systemInfo(0, 4, report::SystemInfo::DetailCount).boxWidth(30).named(u"RLSystemInfo3"_s));
    e.push_back(Element::dataText(32, 4, payrolllines::nombreCompleto).boxWidth(326));
    e.push_back(Element::dataText(362, 4, payrolllines::ci).boxWidth(80));
    e.push_back(Element::dataText(446, 4, payrolllines::recibo).boxWidth(70));
    e.push_back(Element::dataText(520, 4, payrolllines::dias).boxWidth(34).aligned(Qt::AlignRight));
    // These four labels are hooked by name in prepare to one function that empties them unless Mes
    // is 8; a label renamed here but not there prints whatever the month.
    e.push_back(Element::label(560, 4, u"-"_s).named(u"RLLabel10"_s));
    e.push_back(Element::label(572, 4, u"2"_s).named(u"RLLabel11"_s));
    e.push_back(Element::label(586, 4, u"="_s).named(u"RLLabel12"_s));
    e.push_back(Element::label(600, 4, u"13"_s).named(u"RLLabel13"_s));
    // The width is derived from the layout as set so far, so the rule follows the A4 paper chosen
    // above.
    e.push_back(Element::rule(0, 24, report::bodyWidthOf(layout)));
    layout.detail = detail;

    report::Band summary;
    summary.height = 30;
    summary.elements.push_back(Element::label(0, 8, u"Cantidad total de Becarios 2022"_s, narrow15Bold));
    // Counts the loaded rows by their ci field, in the same bold narrow font as its caption.
    summary.elements.push_back(Element::result(260, 8, report::ResultKind::Count, payrolllines::ci, narrow15Bold));
    layout.summary = summary;

    layout.pageFooter = report::pageFooterSentenceBand(layout, kFooter, FontSpec{u"Arial"_s, 12});
    report::addPageNumbers(layout);
    return layout;
}

}  // namespace

// The layout is built once per instance; the row set gets only its name and columns here and is
// filled later by the loader in ImprimirDetalleComedor.
TFormImprimirDetalleComedor::TFormImprimirDetalleComedor() : RLReport1(rationLayout())
{
    MemDataset1.setObjectName(u"MemDataset1"_s);
    // The list is positional: each entry goes to the column in the same place of payrolllines' own
    // column order.
    payrolllines::declareColumns(MemDataset1,
                                 {50, 50, 50, payrolllines::integer, 50, 20, 200, 20, 20, 200, 80, 50, 50, 50, 0});
}

void TFormImprimirDetalleComedor::RLDBText5BeforePrint(QString& text)
{
    // An empty month prints empty and leaves Mes as it was.
    if (text.isEmpty())
        return;
    bool number = false;
    // Base-10 parse: "8" or "08" gives 8 and sets Mes; a text such as "agosto" fails, leaves Mes
    // alone and is still passed to monthName.
    const int month = text.toInt(&number, 10);
    if (number)
        Mes = month;
    text = report::monthName(text);
}

void TFormImprimirDetalleComedor::RLLabelAgostoBeforePrint(QString& text) const
{
    // Mes stays 0 until a header prints a number, so until then, and for any month other than 8,
    // the label prints nothing.
    if (Mes != 8)
        text.clear();
}

void TFormImprimirDetalleComedor::RLSystemInfo3BeforePrint(QString& text)
{
    dining::rowNumberInGroup(text);
}

report::Document TFormImprimirDetalleComedor::prepare(const report::RowSource& rows, const QDateTime& printedAt)
{
    // Reset so that a month left from an earlier print cannot decide the labels of this one.
    Mes = 0;
    report::Hooks h;
    h.printedAt = printedAt;
    h.on(u"RLDBText5"_s, [this](QString& t, const report::PrintContext&) { RLDBText5BeforePrint(t); });
    // One hook serves all four labels, so they are kept or cleared together.
    for (const QString& name : {u"RLLabel10"_s, u"RLLabel11"_s, u"RLLabel12"_s, u"RLLabel13"_s})
        h.on(name, [this](QString& t, const report::PrintContext&) { RLLabelAgostoBeforePrint(t); });
    // Captures nothing because the row-number hook is static, unlike the two hooks above that need
    // this for Mes.
    h.on(u"RLSystemInfo3"_s, [](QString& t, const report::PrintContext&) { RLSystemInfo3BeforePrint(t); });
    return report::Paginate(RLReport1, rows, h);
}

TFormImprimirDetalleComedor& FormImprimirDetalleComedor()
{
    return windowRegistry().instance<TFormImprimirDetalleComedor>();
}

void ImprimirDetalleComedor(const QString& idPlanilla, const QString& estadoPlanilla)
{
    // A payroll in any other state stops here; processedOrShowMessage has already told the user.
    if (!payrolllines::processedOrShowMessage(estadoPlanilla))
        return;
    TFormImprimirDetalleComedor& form = FormImprimirDetalleComedor();
    // The post runs inside previewLoaded, which loads its answer into MemDataset1 under the
    // payroll load rules, then builds the document through prepare with the current time and
    // titles the preview from the loaded rows.
    report::previewLoaded(
        [&] { return PostForm(u"/imprimirDetalleComedor.php"_s, {u"idPlanilla="_s + idPlanilla}); },
        form.MemDataset1, payrolllines::rules(form.MemDataset1),
        [&form](const report::RowSource& loaded) { return form.prepare(loaded); },
        [](const report::RowSource& loaded) { return report::payrollReportTitle(u"Ración para comensales"_s, loaded); });
}
