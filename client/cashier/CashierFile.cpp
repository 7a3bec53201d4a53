#include "cashier/CashierFile.h"

#include "rows/RowSet.h"

#include <QSaveFile>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <string_view>

using namespace Qt::StringLiterals;

namespace {

// The grouped decimal text of a non-negative whole number.
QString grouped(quint64 value, const QLocale& locale)
{
    const QString digits = QString::number(value);
    const QString separator = locale.groupSeparator();
    QString out;
    out.reserve(digits.size() + digits.size() / 3 * separator.size());
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += separator;
        out += digits[i];
    }
    return out;
}

// The export's columns in file order; the name is the one transformed.
const QString kFileColumns[] = {u"ci"_s, u"nombreCompleto"_s, u"monto"_s, u"c1"_s,
                                u"c2"_s, u"mes"_s, u"numeroCheque"_s, u"numerocheque2"_s};

} // namespace

QString cashierTotalText(qint64 hundredths, const QLocale& locale)
{
    if (hundredths == 0)
        return u"0"_s;
    const bool negative = hundredths < 0;
    // Magnitude in unsigned arithmetic, so that the smallest 64-bit value has one too.
    const quint64 magnitude = negative ? quint64(0) - quint64(hundredths) : quint64(hundredths);
    const quint64 tenths = magnitude / 10 + (magnitude % 10 >= 5 ? 1 : 0);
    QString text = grouped(tenths / 10, locale) + locale.decimalPoint() + QString::number(tenths % 10);
    if (negative)
        text.prepend(u'-');
    return text;
}

namespace {

// The six capitals are each two bytes in UTF-8, 0xC3 and one of these; 0xC3 only ever
// leads a character, so the pair is found byte by byte without decoding.
char plainCapital(unsigned char second)
{
    switch (second) {
    case 0x91: return 'N';   // Ñ
    case 0x81: return 'A';   // Á
    case 0x89: return 'E';   // É
    case 0x8D: return 'I';   // Í
    case 0x93: return 'O';   // Ó
    case 0x9A: return 'U';   // Ú
    default: return 0;
    }
}

bool hasAccentedCapital(std::string_view name)
{
    for (std::size_t i = name.find('\xC3'); i != std::string_view::npos && i + 1 < name.size();
         i = name.find('\xC3', i + 1))
        if (plainCapital(static_cast<unsigned char>(name[i + 1])))
            return true;
    return false;
}

// Writes the name as the cashier's file carries it (see cashierFileName) at `to`, which has
// room for the name and one byte more; returns the end of what it wrote.
char* writeFileName(char* to, std::string_view name)
{
    if (!hasAccentedCapital(name)) {
        RowSet::copyShort(to, name.data(), name.size());
        return to + name.size();
    }
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char plain = name[i] == '\xC3' && i + 1 < name.size()
                               ? plainCapital(static_cast<unsigned char>(name[i + 1])) : 0;
        if (plain) {
            *to++ = plain;
            ++i;
        } else {
            *to++ = name[i];
        }
    }
    *to++ = ' ';
    return to;
}

} // namespace

QString cashierFileName(const QString& nombreCompleto)
{
    const QByteArray utf8 = nombreCompleto.toUtf8();
    std::string out(size_t(utf8.size()) + 1, '\0');
    out.resize(size_t(writeFileName(out.data(), std::string_view(utf8.constData(), size_t(utf8.size())))
                      - out.data()));
    return QString::fromStdString(out);
}

bool fitsCashierField(std::string_view utf8)
{
    return utf8.find_first_of("|\r\n") == std::string_view::npos;
}

bool fitsCashierFile(const RowSet& rows)
{
    for (int r = 0; r < rows.rowCount(); ++r)
        for (int c = 0; c < rows.columnCount(); ++c)
            if (!fitsCashierField(rows.utf8(r, c)))
                return false;
    return true;
}

QByteArray cashierFileBytes(const RowSet& rows)
{
    constexpr std::size_t kFields = std::size(kFileColumns);
    int columns[kFields];
    for (size_t i = 0; i < kFields; ++i)
        columns[i] = rows.columnIndex(kFileColumns[i]);
    // Written in place into one buffer, a row at a time once there is room for its longest
    // form: its fields, a "|" after each, the name's blank and the line feed.
    QByteArray out;
    out.resize(qsizetype(rows.rowCount()) * 72);
    qsizetype used = 0;
    // (declared once: cleared for every row, its 16 words cost a third of the export)
    std::string_view fields[kFields];
    for (int r = 0; r < rows.rowCount(); ++r) {
        qsizetype longest = qsizetype(kFields) + 2;
        for (size_t i = 0; i < kFields; ++i) {
            fields[i] = rows.utf8(r, columns[i]);
            longest += qsizetype(fields[i].size());
        }
        if (out.size() - used < longest)
            out.resize(std::max(out.size() * 2, used + longest));
        char* const start = out.data() + used;
        char* to = start;
        for (size_t i = 0; i < kFields; ++i) {
            if (i == 1) {
                to = writeFileName(to, fields[i]);
            } else {
                RowSet::copyShort(to, fields[i].data(), fields[i].size());
                to += fields[i].size();
            }
            *to++ = '|';
        }
        *to++ = '\n';
        used += to - start;
    }
    out.resize(used);
    return out;
}

void writeFileWhole(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    // Binary and unbuffered: the bytes go out as they are, with no line-end translation, and
    // every short write is seen here (a buffered device reports a write that the disk cut
    // short, e.g. at a file size limit, as done, and the cut file would replace the old one).
    bool written = file.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    qint64 done = 0;
    while (written && done < bytes.size()) {
        const qint64 n = file.write(bytes.constData() + done, bytes.size() - done);
        if (n <= 0)
            written = false;
        else
            done += n;
    }
    if (!written || !file.commit()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        throw std::runtime_error((path + u": "_s + reason).toStdString());
    }
}
