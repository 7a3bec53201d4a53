/*
 * Builds the header and footer bands the reports share, and their titles. pageHeaderBand stacks
 * text lines downward from firstLineY beside the logo, keeps the bar code, date and time in a
 * fixed right column, then sizes the band to what it holds. Every height is measured on the
 * reference device, so it matches what the engine lays out later. addPageNumbers changes a
 * layout's footer in place, so the paper, margins and footer must be set first.
 */
#include "report/PageBands.h"

#include "report/Fonts.h"
#include "report/Format.h"
#include "report/Logo.h"
#include "report/TextWrap.h"

#include <algorithm>
#include <cmath>

namespace report {

namespace {

const FontSpec institutionFont{QStringLiteral("Arial Narrow"), 15, true};
const FontSpec titleFont{QStringLiteral("Arial Narrow"), 19, true};

// The header's fixed geometry, report pixels from the band's top left.
constexpr double logoX = 8, logoY = 5, logoWidth = 80, logoHeight = 105;
// The titles' left edge: 8 + 80 + 8 = 96 pixels.
constexpr double textLeft = logoX + logoWidth + 8;     // titles start right of the logo
constexpr double barcodeWidth = 253, barcodeHeight = 24;
constexpr double rightColumnGap = 8;                   // between the titles and the right column
constexpr double dateY = 32, timeY = 56;
constexpr double firstLineY = 8;
constexpr double bottomPadding = 6;

// The height of one line of a font on the reference device, rounded up to whole pixels.
double lineHeight(const FontSpec& font) { return std::ceil(referenceMetrics(font).height()); }

}  // namespace

double bodyWidthOf(const Layout& layout)
{
    // Letter with 10 mm side margins: 816 - 20 x 3.78 ≈ 740.4 pixels.
    return pageSizeOf(layout.paper).width() - (layout.marginLeftMm + layout.marginRightMm) * pxPerMm;
}

Band pageHeaderBand(const Layout& layout, const PageHeaderOptions& rules)
{
    const double width = bodyWidthOf(layout);
    const double barcodeX = width - barcodeWidth;
    // Letter with 10 mm margins: the bar code starts at 740.4 - 253 = 487.4, and the titles get
    // 487.4 - 8 - 96 = 383.4 pixels; a page too narrow gives 0 rather than a negative width.
    const double textWidth = std::max(0.0, barcodeX - rightColumnGap - textLeft);

    Band band;
    auto& e = band.elements;
    e.push_back(Element::picture(logoX, logoY, logoWidth, logoHeight, logo(), QStringLiteral("logo")));
    double y = firstLineY;
    if (rules.institution) {
        e.push_back(Element::label(textLeft, y, QStringLiteral("Universidad Orvante"), institutionFont));
        y += lineHeight(institutionFont) + 6;
    }
    for (const QString& title : rules.titles) {
        // a long title is shrunk a little, then cut, but never runs under the bar code
        e.push_back(Element::label(textLeft, y, title, titleFont)
                        .boxWidth(textWidth).aligned(Qt::AlignHCenter).shrinkable(13));
        y += lineHeight(titleFont) + 2;
    }
    if (!rules.monthField.isEmpty()) {
        e.push_back(Element::dataText(textLeft, y, rules.monthField, rules.monthFont)
                        .boxWidth(textWidth).aligned(Qt::AlignHCenter).named(rules.monthElement));
        y += lineHeight(rules.monthFont) + 2;
    }
    if (!rules.subtitle.isEmpty()) {
        e.push_back(Element::label(textLeft, y, rules.subtitle, rules.subtitleFont)
                        .boxWidth(textWidth).aligned(Qt::AlignHCenter).shrinkable(9));
        y += lineHeight(rules.subtitleFont) + 2;
    }
    // The bar code sits at the band's top right; the date and time are indented 8 pixels under it,
    // at fixed heights.
    e.push_back(Element::barcodeOf(barcodeX, 0, barcodeWidth, barcodeHeight, rules.barcode,
                                   headerBarcodeText, 1));
    e.push_back(Element::systemInfo(barcodeX + 8, dateY, SystemInfo::Date));
    e.push_back(Element::systemInfo(barcodeX + 8, timeY, SystemInfo::Time));
    for (const Element& extra : rules.extra)
        e.push_back(extra);

    if (rules.height > 0) {
        band.height = rules.height;
    } else {
        // The lowest of three bottoms: the last title line, the logo (5 + 105 = 110) and the time
        // line.
        double bottom = std::max({y, logoY + logoHeight, timeY + lineHeight(layout.font)});
        for (const Element& extra : rules.extra) {
            const FontSpec font = extra.font ? *extra.font : layout.font;
            // An extra element counts its own height, or one line of its font when it has none.
            bottom = std::max(bottom, extra.y + (extra.height > 0 ? extra.height : lineHeight(font)));
        }
        band.height = std::ceil(bottom + bottomPadding);
    }
    return band;
}

BeforePrint monthNameHook()
{
    // Replaces the whole text; a text that is not a month number comes back unchanged.
    return [](QString& text, const PrintContext&) { text = monthName(text); };
}

Band pageFooterSentenceBand(const Layout& layout, const QString& sentence, const FontSpec& font)
{
    const double width = bodyWidthOf(layout);
    // At least one line, so an empty sentence still leaves a band one line high.
    const qsizetype lines = std::max<qsizetype>(1, wrapByWords(sentence, width, referenceMetrics(font)).size());
    Band band;
    band.height = double(lines) * lineHeight(font);
    band.elements.push_back(Element::label(0, 0, sentence, font).boxWidth(width).wrapped());
    return band;
}

QString payrollReportTitle(const QString& report, const QString& numeroPlanilla, const QString& mes)
{
    QStringList parts{report};
    if (!numeroPlanilla.trimmed().isEmpty())
        parts << QStringLiteral("Planilla ") + numeroPlanilla.trimmed();
    if (!mes.trimmed().isEmpty())
        parts << monthName(mes.trimmed());
    return parts.join(QStringLiteral(" - "));
}

QString payrollReportTitle(const QString& report, const RowSource& rows)
{
    const int numero = rows.fieldIndex(QStringLiteral("numeroPlanilla"));
    const int mes = rows.fieldIndex(QStringLiteral("mes"));
    QString numeroText, mesText;
    const auto wanted = [&] { return (numero >= 0 && numeroText.isEmpty()) || (mes >= 0 && mesText.isEmpty()); };
    // Stops once each field the rows have has given a non-empty value, or after the last row.
    for (int r = 0; r < rows.rowCount() && wanted(); ++r) {
        if (numeroText.isEmpty())
            numeroText = rows.text(r, numero).trimmed();
        if (mesText.isEmpty())
            mesText = rows.text(r, mes).trimmed();
    }
    return payrollReportTitle(report, numeroText, mesText);
}

void addPageNumbers(Layout& layout, const FontSpec& font)
{
    Band footer = layout.pageFooter.value_or(Band{});
    // The new line goes 2 pixels below the existing footer's height; a footer of height 0 puts it
    // at the top.
    const double y = footer.height > 0 ? footer.height + 2 : 0;
    footer.elements.push_back(Element::systemInfo(0, y, SystemInfo::PageOfPages, font)
                                  .boxWidth(bodyWidthOf(layout)).aligned(Qt::AlignRight).named(QStringLiteral("paginas")));
    // The engine takes the footer's top from this height, so the body of every page loses one
    // line.
    footer.height = y + lineHeight(font);
    layout.pageFooter = std::move(footer);
}

}  // namespace report
