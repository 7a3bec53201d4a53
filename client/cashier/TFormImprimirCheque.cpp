#include "cashier/TFormImprimirCheque.h"

#include <QPainter>

#include "backend/LoadJsonRows.h"
#include "backend/PostForm.h"
#include "cashier/NumeroToLetra.h"
#include "report/Format.h"
#include "report/Logo.h"
#include "report/PageBands.h"
#include "report/RowSetRows.h"
#include "report/loader/PayrollLines.h"
#include "report/loader/ReportCommand.h"
#include "ui/WindowRegistry.h"

#include <limits>

using report::Element;
using report::FontSpec;

namespace {

const FontSpec arial13{QStringLiteral("Arial"), 13};
const FontSpec arial15{QStringLiteral("Arial"), 15};
const FontSpec arial21Bold{QStringLiteral("Arial"), 21, true};
const FontSpec narrow15{QStringLiteral("Arial Narrow"), 15};
const FontSpec narrow15Bold{QStringLiteral("Arial Narrow"), 15, true};

const QString amountMask = QStringLiteral("#,###,##0.00");

// The stub's frame and the cheque's frame end at these band positions; texts that run
// towards them are boxed to stop 2 px short of the line.
constexpr double stubRight = 280 - 2;
constexpr double chequeRight = 288 + 465 - 2;
// The smallest size a long name, faculty or month is shrunk to before it is cut.
constexpr double smallestFont = 11;

// The logo of the stub: the shield keeps its proportions and leaves the right edge of its
// 67 x 77 box clear, where the stub's title begins.
QImage stubLogo()
{
    const QImage shield = report::logo();
    constexpr int scale = 5;
    QImage canvas(67 * scale, 77 * scale, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    if (!shield.isNull()) {
        const QSize fitted = shield.size().scaled(60 * scale, 77 * scale, Qt::KeepAspectRatio);
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(QPoint(0, (canvas.height() - fitted.height()) / 2), fitted), shield);
    }
    return canvas;
}

// A strict decimal integer of 32 bits: an optional sign and digits, nothing else.
std::optional<int> strictInteger(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    const auto value = parseStrictDecimal(std::string_view(utf8.constData(), size_t(utf8.size())));
    if (!value || *value < std::numeric_limits<int>::min() || *value > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(*value);
}

report::Layout chequeLayout()
{
    report::Layout layout;
    layout.paper = report::Paper::Letter;
    layout.setMarginsMm(5);
    layout.font = arial13;

    report::Band band;
    band.height = 336;
    auto& e = band.elements;
    e.push_back(Element::frame(0, 0, 280, 304));
    e.push_back(Element::picture(2, 1, 67, 77, stubLogo(), QStringLiteral("logo")));
    e.push_back(Element::frame(288, 0, 465, 304));
    e.push_back(Element::label(65, 4, QStringLiteral("Universidad Orvante"), narrow15Bold));
    e.push_back(Element::label(296, 4, QStringLiteral("Universidad Orvante"), narrow15Bold));
    e.push_back(Element::label(96, 32, QStringLiteral("Desembolso:"), narrow15Bold));
    e.push_back(Element::label(296, 32, QStringLiteral("Desembolso:"), narrow15Bold));
    e.push_back(Element::dataText(192, 34, payrolllines::numeroPlanilla, arial15));
    e.push_back(Element::dataText(408, 34, payrolllines::numeroPlanilla, arial15));
    e.push_back(Element::label(576, 32, QStringLiteral("N°Cheque:"), narrow15Bold));
    e.push_back(Element::dataText(648, 34, payrolllines::numeroCheque, arial15));
    e.push_back(Element::label(96, 56, QStringLiteral("Planilla R.N.:"), narrow15Bold));
    e.push_back(Element::dataText(192, 58, payrolllines::mes, arial15)
                    .boxWidth(stubRight - 192).shrinkable(smallestFont).named(QStringLiteral("RLDBText12")));
    e.push_back(Element::label(576, 4, QStringLiteral("PLanilla R.N.:"), narrow15Bold));
    e.push_back(Element::dataText(672, 6, payrolllines::mes, arial15)
                    .boxWidth(chequeRight - 672).shrinkable(smallestFont).named(QStringLiteral("RLDBText11")));
    e.push_back(Element::label(296, 56, QStringLiteral("Beca Comedor:"), narrow15Bold));
    e.push_back(Element::dataText(392, 58, payrolllines::facultad, arial15)
                    .boxWidth(chequeRight - 392).shrinkable(smallestFont));
    e.push_back(Element::label(296, 80, QStringLiteral("Páguese a la orden de:"), narrow15Bold));
    e.push_back(Element::label(584, 80, QStringLiteral("N° C.I.:"), narrow15));
    e.push_back(Element::dataText(632, 82, payrolllines::ci, arial15)
                    .boxWidth(chequeRight - 632).shrinkable(smallestFont));
    e.push_back(Element::dataText(296, 104, payrolllines::nombreCompleto, arial15)
                    .boxWidth(chequeRight - 296).shrinkable(smallestFont));
    e.push_back(Element::label(296, 132, QStringLiteral("La suma de:"), arial15));
    e.push_back(Element::dataText(400, 128, payrolllines::monto, arial21Bold).masked(amountMask));
    e.push_back(Element::label(296, 152, QStringLiteral("Son:"), narrow15));
    e.push_back(Element::dataText(336, 154, payrolllines::monto, arial15)
                    .boxWidth(296).boxHeight(216 - 154 - 2).wrapped().shrinkable(smallestFont)
                    .named(QStringLiteral("RLDBText13")));
    e.push_back(Element::systemInfo(496, 216, report::SystemInfo::Date, arial15));
    e.push_back(Element::label(400, 240, QStringLiteral("** Intransferible - Valido por 5 días **"), arial13));
    const QString signature = QStringLiteral("------------------------------------");
    // Each signature line is kept to its own 144 px so that the three stay apart.
    for (const double x : {288.0, 440.0, 592.0})
        e.push_back(Element::label(x, 264, signature, arial13).boxWidth(144));
    e.push_back(Element::label(312, 280, QStringLiteral("Dir. Adm Financiero"), arial13));
    e.push_back(Element::label(496, 280, QStringLiteral("DIR. KORVA"), arial13));
    e.push_back(Element::label(616, 280, QStringLiteral(" Jefe. Velunda"), arial13));
    e.push_back(Element::label(8, 96, QStringLiteral("Beca Comedor:"), narrow15Bold));
    e.push_back(Element::dataText(8, 120, payrolllines::facultad, arial15)
                    .boxWidth(stubRight - 8).shrinkable(smallestFont));
    e.push_back(Element::label(8, 144, QStringLiteral("N° C.I.:"), narrow15Bold));
    e.push_back(Element::dataText(65, 146, payrolllines::ci, arial15));
    e.push_back(Element::label(8, 184, QStringLiteral("Nombre Completo:"), narrow15Bold));
    e.push_back(Element::dataText(8, 208, payrolllines::nombreCompleto, arial15)
                    .boxWidth(264).shrinkable(smallestFont));
    e.push_back(Element::dataText(88, 240, payrolllines::monto, arial21Bold).masked(amountMask));
    e.push_back(Element::systemInfo(96, 280, report::SystemInfo::Date, arial15));
    layout.detail = std::move(band);
    // The page number goes in a narrower bottom margin, so that three cheques still fit a
    // page: 5 mm less 3 mm, and the number's line.
    layout.marginBottomMm = 2;
    report::addPageNumbers(layout, report::FontSpec{QStringLiteral("Arial"), 9});
    return layout;
}

}  // namespace

TFormImprimirCheque::TFormImprimirCheque() : RLReport1(chequeLayout())
{
    MemDataset1.setObjectName(QStringLiteral("MemDataset1"));
    using payrolllines::integer;
    payrolllines::declareColumns(MemDataset1, {50, 50, 50, integer, 50, integer, 200, 20, 15, 200, 50, 20, 4, 4, 0});
}

void TFormImprimirCheque::RLDBText11BeforePrint(QString& text)
{
    text = report::monthName(text);
}

void TFormImprimirCheque::RLDBText12BeforePrint(QString& text)
{
    text = report::monthName(text);
}

void TFormImprimirCheque::RLDBText13BeforePrint(QString& text)
{
    // a text that is not a whole number prints as it stands
    if (const auto n = strictInteger(text))
        text = NumeroToLetra(*n) + QStringLiteral(" 00/100 bolivianos");
}

report::Hooks TFormImprimirCheque::hooks(const QDateTime& printedAt) const
{
    report::Hooks h;
    h.printedAt = printedAt;
    h.on(QStringLiteral("RLDBText11"), [](QString& t, const report::PrintContext&) { RLDBText11BeforePrint(t); });
    h.on(QStringLiteral("RLDBText12"), [](QString& t, const report::PrintContext&) { RLDBText12BeforePrint(t); });
    h.on(QStringLiteral("RLDBText13"), [](QString& t, const report::PrintContext&) { RLDBText13BeforePrint(t); });
    return h;
}

report::Document TFormImprimirCheque::prepare(const QDateTime& printedAt) const
{
    return prepare(report::RowSetRows(MemDataset1), printedAt);
}

report::Document TFormImprimirCheque::prepare(const report::RowSource& rows, const QDateTime& printedAt) const
{
    return report::Paginate(RLReport1, rows, hooks(printedAt));
}

TFormImprimirCheque& FormImprimirCheque()
{
    return windowRegistry().instance<TFormImprimirCheque>();
}

void ImprimirCheque(const QString& idPlanilla, const QString& estadoPlanilla)
{
    if (!payrolllines::processedOrShowMessage(estadoPlanilla))
        return;
    TFormImprimirCheque& form = FormImprimirCheque();
    // The preview shows the cheques of this payroll only: after a failed load or an answer
    // without cheques it opens empty rather than with the cheques of an earlier payroll. The
    // amount in words takes a whole number of 32 bits, checked for every cheque.
    report::previewLoaded(
        [&] { return PostForm(QStringLiteral("/imprimirCheque.php"), {QStringLiteral("idPlanilla=") + idPlanilla}); },
        form.MemDataset1,
        payrolllines::rules(form.MemDataset1, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()),
        [&form](const report::RowSource& loaded) { return form.prepare(loaded); },
        [](const report::RowSource& loaded) { return report::payrollReportTitle(QStringLiteral("Cheques"), loaded); });
}
