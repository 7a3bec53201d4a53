/*
 * Builds and prints the ticket list of a payroll. ticketLayout lays out a Letter page with the
 * month in its header, a group for each fecha value that starts a new page, and one numbered row
 * per holder with name, CI, code, faculty and pickup time. The constructor binds that layout to
 * RLReport1 and gives MemDataset1 the payroll-line columns, with idDetallePlanilla before them and
 * fecha after them. ImprimirTicket posts the payroll identifier, loads the answer under
 * ticketRules and passes the rows to prepare. The hooks in prepare turn the month into its name,
 * split fechaTicket into the heading's first ten characters and the row's remainder, and number
 * the rows.
 */
#include "dining/TFormImprimirTicket.h"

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

const FontSpec narrow13Bold{u"Arial Narrow"_s, 13, true};
const FontSpec narrow16Bold{u"Arial Narrow"_s, 16, true};
// The CI box is narrow: an identity number shrinks to fit it rather than lose a digit.
constexpr double smallestCiFont = 7;
// A faculty name longer than its box shrinks before it loses a letter.
constexpr double smallestFacultyFont = 9;

// The payroll lines with the ticket's own columns: the line's identifier, its pickup date
// and time (fechaTicket) and the day it groups under (fecha).
void declareColumns(RowSet& rows)
{
    rows.addTextColumn(u"idDetallePlanilla"_s, 50);
    rows.keepWhole({u"idDetallePlanilla"});
    payrolllines::declareColumns(rows, {50, 50, 50, payrolllines::integer, 50, 50, 200, 50, 15, 200, 80, 20, 20, 20,
                                        20});
    // Declared last, after the payroll columns; it is the field the day group breaks on.
    rows.addTextColumn(u"fecha"_s, 10);
}

report::Layout ticketLayout()
{
    report::Layout layout;
    layout.paper = report::Paper::Letter;
    layout.font = FontSpec{u"Arial"_s, 13};

    report::PageHeaderOptions header;
    header.titles = QStringList{u"Detalle de Tickets para recojo de productos"_s};
    header.barcode = report::BarcodeKind::Ean128B;
    header.monthField = payrolllines::mes;
    header.monthElement = u"RLDBText3"_s;
    header.monthFont = FontSpec{u"Arial"_s, 16};
    layout.pageHeader = report::pageHeaderBand(layout, header);

    // One group per pickup day; each day starts a page of its own.
    report::Group day;
    // Grouping is on fecha, while the heading prints fechaTicket of the group's row, cut to its
    // first 10 characters by the RLDBText1 hook.
    day.field = u"fecha"_s;
    day.newPage = true;
    report::Band heading;
    heading.height = 56;
    heading.elements.push_back(Element::label(0, 4, u"Detalle de becarios para la fecha:"_s, narrow16Bold));
    heading.elements.push_back(Element::dataText(236, 4, payrolllines::fechaTicket, narrow16Bold).named(u"RLDBText1"_s));
    // The faculty gets the room a whole faculty name needs; a long student name gives way.
    const std::pair<double, QString> titles[] = {{0, u"N°"_s},         {32, u"Nombre Completo"_s},
                                                 {256, u"C.I."_s},     {314, u"Cod. KEM"_s},
                                                 {388, u"Facultad"_s}, {639, u"Hora"_s}};
    // The captions' x values match the detail elements (0, 32, 256, 314, 388, 639), so a column
    // moves in both places.
    for (const auto& [x, caption] : titles)
        heading.elements.push_back(Element::label(x, 32, caption, narrow13Bold));
    day.header = heading;
    // Names the heading's date element, the same name prepare hooks to RLDBText1BeforePrint.
    day.continuedElement = u"RLDBText1"_s;
    layout.groups.push_back(day);

    report::Band detail;
    detail.height = 22;
    auto& e = detail.elements;
    e.push_back(Element::systemInfo(0, 2, report::SystemInfo::DetailCount).boxWidth(30).named(u"RLSystemInfo3"_s));
    e.push_back(Element::dataText(32, 2, payrolllines::nombreCompleto).boxWidth(220));
    e.push_back(Element::dataText(256, 2, payrolllines::ci).boxWidth(54).shrinkable(smallestCiFont));
    e.push_back(Element::dataText(314, 2, payrolllines::kem).boxWidth(70));
    e.push_back(Element::dataText(388, 2, payrolllines::facultad).boxWidth(247).shrinkable(smallestFacultyFont));
    // Prints fechaTicket a second time; its hook keeps only what follows the first 10 characters.
    // For example, a 16-character value gives the heading characters 1 to 10 and the row the
    // remaining 6, including any separator.
    e.push_back(Element::dataText(639, 2, payrolllines::fechaTicket).boxWidth(70).named(u"RLDBText5"_s));
    // A fixed width that ends where the pickup time column ends: 639 + 70 = 709.
    e.push_back(Element::rule(0, 20, 709));
    layout.detail = detail;
    report::addPageNumbers(layout);
    return layout;
}

report::LoadRules ticketRules(const RowSet& rows)
{
    // Starts from the payroll rules and adds keys for fechaTicket and fecha, each filled from the
    // answer member of the same name.
    report::LoadRules rules = payrolllines::rules(rows);
    rules.keys.emplace_back(payrolllines::fechaTicket, payrolllines::fechaTicket);
    rules.keys.emplace_back(u"fecha"_s, u"fecha"_s);
    return rules;
}

}  // namespace

// As with the ration list, the layout is fixed at construction and the row set only gets its name
// and columns here.
TFormImprimirTicket::TFormImprimirTicket() : RLReport1(ticketLayout())
{
    MemDataset1.setObjectName(u"MemDataset1"_s);
    declareColumns(MemDataset1);
}

void TFormImprimirTicket::RLDBText3BeforePrint(QString& text)
{
    // Only turns the value into a name; unlike the ration list, no month is remembered.
    text = report::monthName(text);
}

void TFormImprimirTicket::RLDBText1BeforePrint(QString& text)
{
    // left(10) keeps a shorter text whole.
    text = text.left(10);
}

void TFormImprimirTicket::RLDBText5BeforePrint(QString& text)
{
    // A text of 10 characters or fewer gives an empty string, so the time cell prints blank.
    text = text.mid(10);
}

void TFormImprimirTicket::RLSystemInfo3BeforePrint(QString& text)
{
    dining::rowNumberInGroup(text);
}

// Every hook is static, so nothing is carried from one print to the next and each call paginates
// afresh.
report::Document TFormImprimirTicket::prepare(const report::RowSource& rows, const QDateTime& printedAt) const
{
    report::Hooks h;
    h.printedAt = printedAt;
    h.on(u"RLDBText3"_s, [](QString& t, const report::PrintContext&) { RLDBText3BeforePrint(t); });
    h.on(u"RLDBText1"_s, [](QString& t, const report::PrintContext&) { RLDBText1BeforePrint(t); });
    h.on(u"RLDBText5"_s, [](QString& t, const report::PrintContext&) { RLDBText5BeforePrint(t); });
    h.on(u"RLSystemInfo3"_s, [](QString& t, const report::PrintContext&) { RLSystemInfo3BeforePrint(t); });
    return report::Paginate(RLReport1, rows, h);
}

TFormImprimirTicket& FormImprimirTicket()
{
    return windowRegistry().instance<TFormImprimirTicket>();
}

void ImprimirTicket(const QString& idPlanilla)
{
    // Unlike the ration list, the payroll's state is not checked before posting.
    TFormImprimirTicket& form = FormImprimirTicket();
    // Only this payroll's tickets: after a failure or an empty answer the preview is empty.
    report::previewLoaded([&] { return PostForm(u"/imprimirTicket.php"_s, {u"idPlanilla="_s + idPlanilla}); },
                          form.MemDataset1, ticketRules(form.MemDataset1),
                          [&form](const report::RowSource& loaded) { return form.prepare(loaded); },
                          [](const report::RowSource& loaded) { return report::payrollReportTitle(u"Tickets"_s, loaded); });
}
