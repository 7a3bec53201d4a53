#pragma once

#include <QLocale>
#include <QString>
#include <optional>

namespace report {

// Reads a decimal number ("1500", "-3", "12.5", "0.99") as a whole count of hundredths,
// rounding half away from zero past the second decimal. Empty or other text: nothing.
std::optional<qint64> parseHundredths(const QString& text);

// Formats an amount given in hundredths with a display mask such as "#,###,##0.00",
// "#,###,##0" or "###,###,###,##0.0;-###,###,###,##0.0;0": up to three sections for
// positive, negative and zero values; "0" is a required digit, "#" an optional one, ","
// asks for grouping and "." places the decimals. Other characters print as they stand.
// Grouping and decimal characters come from the locale.
QString formatMask(const QString& mask, qint64 hundredths, const QLocale& locale = QLocale());

// A field text through a mask: a number is formatted, any other text prints unchanged.
QString applyMask(const QString& mask, const QString& text, const QLocale& locale = QLocale());

// "1" to "12", read as a decimal integer, become the month names "ENERO" ... "DICIEMBRE"
// (with the office's spelling "SEPTIEMPRE"); any other text comes back unchanged.
QString monthName(const QString& text);

}  // namespace report
