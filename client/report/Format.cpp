/*
 * Parses decimal text into whole hundredths and formats hundredths through a section mask. A mask
 * holds up to three sections split by ';' (positive, negative, zero), each with literal prefix and
 * suffix around a run of '#', '0', ',' and '.'. applyMask chains the two and falls back to the
 * original text. monthName maps "1" to "12" to upper-case Spanish month names.
 */
#include "report/Format.h"

#include <QStringList>
#include <cstdlib>

namespace report {

std::optional<qint64> parseHundredths(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    int i = 0;
    bool negative = false;
    if (t[0] == u'-' || t[0] == u'+') {
        negative = t[0] == u'-';
        ++i;
    }
    qint64 whole = 0;
    int digits = 0;
    // Only ASCII digits count, so other Unicode digits end the number and make it invalid. The
    // guard stops before whole × 100 could leave the qint64 range.
    for (; i < t.size() && t[i].isDigit() && t[i].unicode() < 128; ++i, ++digits) {
        if (whole > (Q_INT64_C(9000000000000000) - 9) / 10)
            return std::nullopt;
        whole = whole * 10 + (t[i].unicode() - '0');
    }
    int cents = 0;
    int fraction = 0;
    if (i < t.size() && t[i] == u'.') {
        ++i;
        bool roundUp = false;
        // The first two fraction digits become cents, the third decides rounding half up, and any
        // later ones are ignored: "1.235" gives 124 and "1.5" gives 150 after the single digit is
        // scaled to 50.
        for (; i < t.size() && t[i].isDigit() && t[i].unicode() < 128; ++i, ++fraction) {
            const int d = t[i].unicode() - '0';
            if (fraction < 2)
                cents = cents * 10 + d;
            else if (fraction == 2)
                roundUp = d >= 5;
        }
        if (fraction == 1)
            cents *= 10;
        if (roundUp)
            ++cents;
    }
    // Rejects trailing characters ("12abc") and text with no digit at all, such as "-" or ".".
    if (i != t.size() || (digits == 0 && fraction == 0))
        return std::nullopt;
    const qint64 value = whole * 100 + cents;
    return negative ? -value : value;
}

namespace {

struct Section {
    QString prefix, suffix;
    bool grouping = false;
    int minInt = 0;
    int decimals = 0;
};

// The digit run starts at the first '#' or '0'; a ',' or '.' only joins it after that. For
// "$#,##0.00 USD" this gives prefix "$", suffix " USD", grouping, minInt 1 and decimals 2.
Section parseSection(const QString& s)
{
    Section out;
    int first = -1, last = -1;
    for (int i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == u'#' || c == u'0' || ((c == u',' || c == u'.') && first >= 0)) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    if (first < 0) {
        out.prefix = s;
        out.minInt = -1;     // no digits at all: the section is a literal
        return out;
    }
    out.prefix = s.left(first);
    out.suffix = s.mid(last + 1);
    bool afterPoint = false;
    for (int i = first; i <= last; ++i) {
        const QChar c = s[i];
        if (c == u'.')
            afterPoint = true;
        else if (c == u',' && !afterPoint)
            out.grouping = true;
        else if (afterPoint && (c == u'0' || c == u'#'))
            ++out.decimals;
        else if (!afterPoint && c == u'0')
            ++out.minInt;
    }
    return out;
}

QString formatSection(const Section& sec, qint64 magnitude, const QLocale& locale)
{
    if (sec.minInt < 0)
        return sec.prefix;
    // magnitude is in hundredths; round to the section's decimals, half away from zero
    QString digits;
    // magnitude is already in hundredths, so two or more decimals use it directly, with extra
    // places padded with zeros later; one decimal adds 5 and divides by 10, none adds 50 and
    // divides by 100, so 150 prints as 2.
    if (sec.decimals >= 2) {
        digits = QString::number(magnitude);
    } else {
        const qint64 div = sec.decimals == 1 ? 10 : 100;
        digits = QString::number((magnitude + div / 2) / div);
    }
    const int places = qMin(sec.decimals, 2);
    // Zero-pads short values so an integer digit exists: 5 with two places becomes "005", giving
    // "0" and "05", and with minInt 0 the integer part later shrinks to nothing.
    while (digits.size() <= places)
        digits.prepend(u'0');
    QString intPart = digits.left(digits.size() - places);
    QString fracPart = digits.right(places);
    for (int i = places; i < sec.decimals; ++i)
        fracPart.append(u'0');
    // leading zeros beyond the required digits go away
    while (intPart.size() > sec.minInt && intPart.startsWith(u'0'))
        intPart.remove(0, 1);
    while (intPart.size() < sec.minInt)
        intPart.prepend(u'0');
    // Separators go in from the right every three digits: "1234567" becomes "1,234,567" with a
    // comma separator.
    if (sec.grouping) {
        const QString sep = locale.groupSeparator();
        for (int i = int(intPart.size()) - 3; i > 0; i -= 3)
            intPart.insert(i, sep);
    }
    QString out = sec.prefix + intPart;
    if (sec.decimals > 0)
        out += locale.decimalPoint() + fracPart;
    return out + sec.suffix;
}

}  // namespace

QString formatMask(const QString& mask, qint64 hundredths, const QLocale& locale)
{
    const QStringList parts = mask.split(u';');
    const Section positive = parseSection(parts.value(0));
    // The zero section applies only to exactly zero hundredths and only when present and
    // non-empty; a negative section prints the magnitude without adding a sign, otherwise a '-' is
    // put before the positive form.
    if (hundredths == 0 && parts.size() >= 3 && !parts[2].isEmpty())
        return formatSection(parseSection(parts[2]), 0, locale);
    if (hundredths < 0) {
        if (parts.size() >= 2 && !parts[1].isEmpty())
            return formatSection(parseSection(parts[1]), -hundredths, locale);
        return u'-' + formatSection(positive, -hundredths, locale);
    }
    return formatSection(positive, hundredths, locale);
}

QString applyMask(const QString& mask, const QString& text, const QLocale& locale)
{
    if (mask.isEmpty())
        return text;
    const auto value = parseHundredths(text);
    // An empty mask or text that does not parse leaves the text as it is.
    return value ? formatMask(mask, *value, locale) : text;
}

QString monthName(const QString& text)
{
    static const char* const names[] = {"ENERO", "FEBRERO", "MARZO", "ABRIL", "MAYO", "JUNIO",
                                        "JULIO", "AGOSTO", "SEPTIEMPRE", "OCTUBRE",
                                        "NOVIEMBRE", "DICIEMBRE"};
    bool ok = false;
    const int n = text.toInt(&ok, 10);
    // Anything that is not a whole number from 1 to 12 is returned unchanged.
    if (!ok || n < 1 || n > 12)
        return text;
    return QString::fromLatin1(names[n - 1]);
}

}  // namespace report
