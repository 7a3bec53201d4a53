#pragma once

#include "report/Layout.h"
#include "report/Paginate.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace report {

// The text every report's bar code encodes.
inline const QString headerBarcodeText = QStringLiteral("Velunda2022");

// Width of the body of a layout's pages (paper width less the side margins), report pixels.
double bodyWidthOf(const Layout& layout);

// The page header shared by the payroll, holder and dining reports: the logo on the left;
// "Universidad Orvante" where the report has it; the titles, one line each, centred between
// the logo and the right column; on the right a bar code of "Velunda2022" with the print date
// and time under it; the month of the rows, where the report has it, centred under the titles.
struct PageHeaderOptions {
    bool institution = true;                 // "Universidad Orvante", Arial Narrow 15 bold
    QStringList titles;                      // Arial Narrow 19 bold
    BarcodeKind barcode = BarcodeKind::Code128B;
    // The month: a data text of this field, named monthElement so that the report's own
    // before-print hook (monthNameHook, or one that does more) turns "9" into "SEPTIEMPRE".
    // An empty field: no month.
    QString monthField;
    QString monthElement = QStringLiteral("mesCabecera");
    FontSpec monthFont{QStringLiteral("Arial"), 16};
    // A line under the titles (and the month) that says what the report lists; empty: none.
    QString subtitle;
    FontSpec subtitleFont{QStringLiteral("Arial"), 12};
    // Elements of the report's own, placed in the band as given (e.g. a user name line).
    std::vector<Element> extra;
    // Band height; 0 fits the band to its contents.
    double height = 0;
};

// The header band for a layout (whose paper and margins are already set).
Band pageHeaderBand(const Layout& layout, const PageHeaderOptions& rules);

// The before-print hook that prints a month number as its name (see monthName).
BeforePrint monthNameHook();

// A page footer that prints one sentence across the body, wrapped between words so that no
// line is wider than the body, and as high as its lines (measured on the reference device, as
// the engine measures when it lays the band out).
Band pageFooterSentenceBand(const Layout& layout, const QString& sentence,
                            const FontSpec& font = FontSpec{QStringLiteral("Arial"), 12});

// The title of a payroll report's preview, which its PDF export also suggests as the file
// name, so that the exports of two payrolls or two months do not meet: the report, the
// payroll number and the month's name, a part left out when it is unknown
// ("Planilla de Desembolso - Caja - Planilla 12 - AGOSTO").
QString payrollReportTitle(const QString& report, const QString& numeroPlanilla, const QString& mes);
// The same, with the number and the month read from the first row that carries them (the
// fields numeroPlanilla and mes).
QString payrollReportTitle(const QString& report, const RowSource& rows);

// Puts "Página N de M" at the bottom of every page: on a line of its own under the layout's
// page footer, right-aligned across the body (a layout without a footer gets one). Call it
// after the paper, margins and footer are set.
void addPageNumbers(Layout& layout, const FontSpec& font = FontSpec{QStringLiteral("Arial"), 12});

}  // namespace report
