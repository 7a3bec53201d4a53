#include "admin/TFormBitacora.h"
#include "ui_TFormBitacora.h"

#include "backend/LoadJsonRows.h"
#include "backend/PostForm.h"
#include "report/Fonts.h"
#include "report/PageBands.h"
#include "report/Paginate.h"
#include "report/TextWrap.h"
#include "rows/DataGrid.h"
#include "ui/Dialogs.h"
#include "ui/Guard.h"
#include "ui/Look.h"
#include "ui/WaitCursor.h"
#include "ui/WindowRegistry.h"

#include <QAbstractItemView>
#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <iterator>

using report::Element;
using report::FontSpec;
using namespace Qt::StringLiterals;

namespace {

const QString kSinDatos = u"No se tienen datos de la consulta!!!"_s;
const QString kRangoInvertido = u"La fecha Desde no puede ser posterior a la fecha Hasta!!!"_s;
const QString kNadaQueImprimir = u"No se tienen datos para imprimir!!!"_s;
const QString kFormatoFecha = u"dd/MM/yyyy"_s;

// The answer's members, one column each, in the order the grid and the print show them,
// with their titles and grid widths. The row set keeps every text whole: an audit row is
// never shortened.
struct Field {
    const char16_t* name;
    const char16_t* title;
    int gridWidth;
    bool described = false;   // free text, shortened in the grid (whole in its tooltip)
};
constexpr Field kFields[] = {
    {u"fecha", u"Fecha", 150},
    {u"usuario", u"Usuario", 110},
    {u"direccion", u"Dirección", 120},
    {u"operacion", u"Operación", 220, true},
    {u"datos", u"Datos", 420, true},
    {u"resultado", u"Resultado", 90},
};

const report::LoadRules& bitacoraLoad()
{
    static const report::LoadRules rules = [] {
        report::LoadRules r;
        for (const Field& f : kFields)
            r.keys.emplace_back(QString::fromUtf16(f.name), QString::fromUtf16(f.name));
        r.options.preCheck = LoadOptions::PreCheck::NegativoOrEmpty;
        r.options.clearing = LoadOptions::Clearing::Always;
        return r;
    }();
    return rules;
}

// The print: letter paper, the shared page header with the searched range under the title,
// one line per row or more where a text needs them (never split between pages), a thin rule
// between rows, the count at the end and the wrapped footer sentence with the page number
// under it.
const FontSpec kBodyFont{u"Arial"_s, 11};
const FontSpec kBodyBold{u"Arial"_s, 11, true};
const FontSpec kRangeFont{u"Arial"_s, 14};
const FontSpec kFooterFont{u"Arial"_s, 10};
const QString kTitle = u"Bitácora"_s;
const QString kFooter = u"El reporte fue procesado a partir de la bitácora que se encuentra en el servidor situado en la "
                        u"ORDU; registra cada operación que cambió datos y cada solicitud rechazada, con su usuario, "
                        u"dirección y resultado."_s;
// The field that tells one row's lines from the next one's.
const QString kEntry = u"entrada"_s;

// Left edge and width of each printed column, in the order of kFields (body 740 px wide).
struct PrintColumn {
    double x;
    double width;
};
// The date, any IPv4 address and the longest endpoint name fit on one line; a user name or
// an address longer than its box, and the data, go on under it.
constexpr PrintColumn kPrintColumns[] = {{0, 104}, {112, 76}, {196, 86}, {290, 176}, {474, 198}, {680, 60}};
static_assert(std::size(kPrintColumns) == std::size(kFields));

double lineHeight(const FontSpec& font)
{
    return std::ceil(report::referenceMetrics(font).height());
}

report::Layout bitacoraLayout()
{
    report::Layout layout;
    layout.paper = report::Paper::Letter;
    layout.font = kBodyFont;

    report::PageHeaderOptions header;
    header.titles = QStringList{kTitle};
    report::Band top = report::pageHeaderBand(layout, header);
    // The range and the user of the search, centred under the title.
    const auto found = std::find_if(top.elements.begin(), top.elements.end(),
                                    [](const Element& e) { return e.text == kTitle; });
    if (found != top.elements.end()) {
        const Element title = *found;
        const double y = title.y + lineHeight(title.font.value_or(layout.font)) + 4;
        top.elements.push_back(Element::label(title.x, y, QString(), kRangeFont)
                                   .boxWidth(title.width).aligned(Qt::AlignHCenter).shrinkable(10)
                                   .named(u"RLLabelRango"_s));
        top.height = std::max(top.height, std::ceil(y + lineHeight(kRangeFont) + 6));
    }
    layout.pageHeader = top;

    const double width = report::bodyWidthOf(layout);
    report::Band titles;
    titles.height = lineHeight(kBodyBold) + 8;
    for (size_t i = 0; i < std::size(kFields); ++i)
        titles.elements.push_back(Element::label(kPrintColumns[i].x, 2, QString::fromUtf16(kFields[i].title), kBodyBold));
    titles.elements.push_back(Element::rule(0, titles.height - 3, width));
    layout.columnHeader = titles;

    report::Band detail;
    detail.height = lineHeight(kBodyFont) + 1;
    for (size_t i = 0; i < std::size(kFields); ++i)
        detail.elements.push_back(Element::dataText(kPrintColumns[i].x, 0, QString::fromUtf16(kFields[i].name))
                                      .boxWidth(kPrintColumns[i].width));
    layout.detail = detail;

    // A row's lines stay on one page, under the page's column titles.
    report::Group entry;
    entry.field = kEntry;
    entry.keepTogether = true;
    report::Band between;
    between.height = 5;
    between.elements.push_back(Element::rule(0, 2, width, 0.5).colored(QColor(160, 160, 160)));
    entry.footer = between;
    layout.groups.push_back(entry);

    report::Band summary;
    summary.height = lineHeight(kBodyBold) + 8;
    summary.elements.push_back(Element::label(0, 6, QString(), kBodyBold).named(u"RLLabelTotal"_s));
    layout.summary = summary;

    layout.pageFooter = report::pageFooterSentenceBand(layout, kFooter, kFooterFont);
    report::addPageNumbers(layout, kFooterFont);
    return layout;
}

// The lines a text takes in a box of that width: broken between words, and a word wider
// than the box broken between characters, so that the print cuts nothing.
QStringList linesOf(const QString& text, double width, report::TextMeasure& measure)
{
    QStringList out;
    for (QString rest : report::wrapByWords(text.simplified(), width, measure)) {
        while (rest.size() > 1 && !measure.fits(rest, width)) {
            // the longest start that fits, and at least one character
            qsizetype n = std::max<qsizetype>(1, report::cutToWidth(rest, width, measure).size());
            if (rest[n - 1].isHighSurrogate())
                n = n > 1 ? n - 1 : n + 1;
            out.append(rest.left(n));
            rest = rest.mid(n);
        }
        out.append(rest);
    }
    if (out.isEmpty())
        out.append(QString());
    return out;
}

// The rows on screen as printed lines: each row takes as many lines as its longest text
// needs; every line carries the row's number in kEntry.
report::TableRows printLines(const RowSet& rows, const FontSpec& font)
{
    QStringList fields{kEntry};
    for (const Field& f : kFields)
        fields.append(QString::fromUtf16(f.name));
    report::TableRows out(fields);
    report::TextMeasure measure(report::referenceMetrics(font));
    for (int v = 0; v < rows.visibleCount(); ++v) {
        const int row = rows.visibleRow(v);
        std::vector<QStringList> columns;
        qsizetype height = 1;
        for (size_t i = 0; i < std::size(kFields); ++i) {
            columns.push_back(linesOf(rows.text(row, rows.columnIndex(kFields[i].name)), kPrintColumns[i].width, measure));
            height = std::max(height, columns.back().size());
        }
        for (qsizetype line = 0; line < height; ++line) {
            QStringList texts{QString::number(v)};
            for (const QStringList& column : columns)
                texts.append(column.value(line));
            out.append(texts);
        }
    }
    return out;
}

} // namespace

TFormBitacora::TFormBitacora(QWidget* parent)
    : QDialog(parent), RLReport1(bitacoraLayout()), ui(new Ui::TFormBitacora)
{
    MemDataset1.setObjectName(u"MemDataset1"_s);
    std::vector<GridAction> columns;
    for (const Field& f : kFields) {
        MemDataset1.addTextColumn(QString::fromUtf16(f.name), 0);
        const QString name = QString::fromUtf16(f.name);
        const QString title = QString::fromUtf16(f.title);
        columns.push_back(f.described ? nameColumn(name, title, f.gridWidth) : dataColumn(name, title, f.gridWidth));
    }

    ui->setupUi(this);
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    const QDate today = QDate::currentDate();
    ui->DateTimePicker1->setDate(QDate(today.year(), today.month(), 1));
    ui->DateTimePicker2->setDate(today);
    look::styleButton(ui->Button1, "primary");
    look::styleButton(ui->Button2, "primary");
    look::styleButton(ui->Button3, "danger");
    // Enter in the dates or the user name searches; Escape closes the window.
    ui->Button1->setDefault(true);
    look::applyFocusRing(this);

    actions_ = GridActions(std::move(columns));
    ui->DBGrid1->setRowSet(&MemDataset1);
    actions_.attach(ui->DBGrid1, this);
    ui->DBGrid1->setRowHeight(26);
    ui->DBGrid1->setAlternatingRowColors(true);
    ui->DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);

    connectHandler(ui->Button1, &QPushButton::clicked, this, &TFormBitacora::Button1Click);
    connectHandler(ui->Button2, &QPushButton::clicked, this, &TFormBitacora::Button2Click);
    connectHandler(ui->Button3, &QPushButton::clicked, this, &TFormBitacora::Button3Click);
}

TFormBitacora::~TFormBitacora()
{
    ui->DBGrid1->viewport()->removeEventFilter(this);
    delete ui;
}

void TFormBitacora::Button1Click()
{
    if (!datesAreValid({ui->DateTimePicker1, ui->DateTimePicker2}))
        return;
    const QDate desde = ui->DateTimePicker1->date();
    const QDate hasta = ui->DateTimePicker2->date();
    if (desde > hasta) {
        dialogs().message(kRangoInvertido);
        ui->DateTimePicker1->setFocus();
        return;
    }
    const QString usuario = ui->Edit1->text().trimmed();
    const report::ReportLoad load = CargarDetalleBitacora(desde, hasta, usuario);
    desde_ = desde;
    hasta_ = hasta;
    usuario_ = usuario;
    showSearch(load);
}

void TFormBitacora::showSearch(const report::ReportLoad& load)
{
    const int rows = MemDataset1.rowCount();
    ui->Label4->setText(rows == 1 ? u"1 registro"_s : QString::number(rows) + u" registros"_s);
    // The newest row first, as the list reads from the top.
    if (rows > 0)
        MemDataset1.setCurrentRow(0);
    if (load.outcome == report::ReportLoad::Outcome::Failed)
        dialogs().message(load.error);
    else if (!load.loaded())
        dialogs().message(kSinDatos);
}

void TFormBitacora::Button2Click()
{
    if (MemDataset1.rowCount() == 0) {
        dialogs().message(kNadaQueImprimir);
        return;
    }
    report::Document document;
    {
        WaitCursor wait;
        document = prepare();
    }
    dialogs().preview(document, kTitle);
}

void TFormBitacora::Button3Click()
{
    reject();
}

report::Document TFormBitacora::prepare(const QDateTime& printedAt) const
{
    const QString rango = u"Desde "_s + desde_.toString(kFormatoFecha) + u" hasta "_s + hasta_.toString(kFormatoFecha)
        + u" · Usuario: "_s + (usuario_.isEmpty() ? u"todos"_s : usuario_);
    const int rows = MemDataset1.visibleCount();
    report::Hooks hooks;
    hooks.printedAt = printedAt;
    hooks.on(u"RLLabelRango"_s, [rango](QString& text, const report::PrintContext&) { text = rango; });
    hooks.on(u"RLLabelTotal"_s, [rows](QString& text, const report::PrintContext&) {
        text = u"Total de registros: "_s + QString::number(rows);
    });
    return report::Paginate(RLReport1, printLines(MemDataset1, RLReport1.font), hooks);
}

TFormBitacora& FormBitacora()
{
    return windowRegistry().instance<TFormBitacora>();
}

report::ReportLoad CargarDetalleBitacora(const QDate& desde, const QDate& hasta, const QString& usuario)
{
    RowSet& rows = FormBitacora().MemDataset1;
    QStringList fields{u"fechaInicio="_s + desde.toString(u"yyyy-MM-dd"_s), u"fechaFin="_s + hasta.toString(u"yyyy-MM-dd"_s)};
    if (!usuario.isEmpty())
        fields.append(u"usuario="_s + usuario);
    // The transport shows its wait while the request runs; this one covers reading a long
    // answer into the rows as well.
    WaitCursor wait;
    report::ReportLoad load = report::loadReportRows(
        [&] { return PostForm(u"/detalleBitacora.php"_s, fields); }, rows, bitacoraLoad());
    if (!load.loaded())
        rows.clear();
    return load;
}
