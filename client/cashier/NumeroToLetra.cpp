#include "cashier/NumeroToLetra.h"

#include "ui/SilentAbort.h"

#include <cmath>

namespace {

const char* const units[] = {"", "UNO ", "DOS ", "TRES ", "CUATRO ", "CINCO ", "SEIS ",
                             "SIETE ", "OCHO ", "NUEVE "};
const char* const teens[] = {"", "ONCE ", "DOCE ", "TRECE ", "CATORCE ", "QUINCE ",
                             "DIECISEIS ", "DIECISIETE ", "DIECIOCHO ", "DIECINUEVE "};
const char* const tens[] = {"", "DIEZ ", "VEINTE ", "TREINTA ", "CUARENTA ", "CINCUENTA ",
                            "SESENTA ", "SETENTA ", "OCHENTA ", "NOVENTA "};
const char* const hundreds[] = {"", "CIEN ", "DOSCIENTOS ", "TRESCIENTOS ", "CUATROCIENTOS ",
                                "QUINIENTOS ", "SEISCIENTOS ", "SETECIENTOS ", "OCHOCIENTOS ",
                                "NOVECIENTOS "};

// Twelve digits: thousands of millions, millions, thousands, units; three digits each.
QByteArray twelveDigits(qint64 value)
{
    return QByteArray::number(value).rightJustified(12, '0');
}

// One pass over the twelve digits, appending the words to r. Positions are 1-based as in
// the groups of three: hundreds at 1, 4, 7, 10; tens at 2, 5, 8, 11; units at 3, 6, 9, 12.
void wordsPass(const QByteArray& s, QString& r)
{
    auto digit = [&s](int p) { return s[p - 1] - '0'; };
    bool started = false;
    for (int p = 1; p <= 12; ++p) {
        const int d = digit(p);
        if (!started && d == 0)
            continue;
        started = true;
        switch ((p - 1) % 3) {
        case 0:   // hundreds
            if (d == 1 && (digit(p + 1) != 0 || digit(p + 2) != 0))
                r += QStringLiteral("CIENTO ");
            else
                r += QLatin1StringView(hundreds[d]);
            break;
        case 1: { // tens
            const int u = digit(p + 1);
            if (d == 0)
                break;
            if (u == 0)
                r += QLatin1StringView(tens[d]);
            else if (d == 1)
                r += QLatin1StringView(teens[u]);
            else if (d == 2)
                r += QStringLiteral("VEINTI");
            else
                r += QLatin1StringView(tens[d]) + QStringLiteral("Y ");
            break;
        }
        default: { // units, then the word of the group
            const int t = digit(p - 1);
            const bool groupIsOne = digit(p - 2) == 0 && t == 0 && d == 1;
            const bool groupIsZero = digit(p - 2) == 0 && t == 0 && d == 0;
            if (d != 0 && t != 1) {
                // a lone one before "MIL" is not spoken
                if (!(groupIsOne && (p == 3 || p == 9)))
                    r += (d == 1 && p <= 6) ? QStringLiteral("UN ") : QString(QLatin1StringView(units[d]));
            }
            if ((p == 3 || p == 9) && !groupIsZero)
                r += QStringLiteral("MIL ");
            if (p == 6)
                r += s.left(6) == "000001" ? QStringLiteral("MILLON ") : QStringLiteral("MILLONES ");
            break;
        }
        }
    }
}

}  // namespace

QString NumeroToLetra(double mNum)
{
    constexpr double limit = 999999999999.99;
    // Beyond twelve digits there are no words; the user action ends without a message.
    // The negative side has the same limit (its digits would not fit either).
    if (!(std::fabs(mNum) <= limit))
        throw SilentAbort{};

    const bool negative = mNum < 0;
    const double m = std::fabs(mNum);
    const double whole = std::trunc(m);
    int cents = int(std::trunc((m - whole) * 100 + 0.5));

    QString r;
    wordsPass(twelveDigits(qint64(whole)), r);
    if (r.isEmpty())
        r = QStringLiteral("CERO ");
    if (cents != 0) {
        r += QStringLiteral("CON ");
        wordsPass(twelveDigits(cents), r);
        cents = 0;
    }
    if (negative)
        r.prepend(QStringLiteral("MENOS "));
    return r.trimmed();
}
