#include "cashier/CashierFile.h"

#include "rows/RowSet.h"

#include <QSaveFile>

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

// Appends the name as the cashier's file carries it (see cashierFileName).
void appendFileName(std::string& out, std::string_view name)
{
    if (!hasAccentedCapital(name)) {
        out.append(name);
        return;
    }
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char plain = name[i] == '\xC3' && i + 1 < name.size()
                               ? plainCapital(static_cast<unsigned char>(name[i + 1])) : 0;
        if (plain) {
            out += plain;
            ++i;
        } else {
            out += name[i];
        }
    }
    out += ' ';
}

} // namespace

QString cashierFileName(const QString& nombreCompleto)
{
    const QByteArray utf8 = nombreCompleto.toUtf8();
    std::string out;
    appendFileName(out, std::string_view(utf8.constData(), size_t(utf8.size())));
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
    int columns[std::size(kFileColumns)];
    for (size_t i = 0; i < std::size(kFileColumns); ++i)
        columns[i] = rows.columnIndex(kFileColumns[i]);
    std::string out;
    out.reserve(size_t(rows.rowCount()) * 72);
    for (int r = 0; r < rows.rowCount(); ++r) {
        for (size_t i = 0; i < std::size(kFileColumns); ++i) {
            if (i == 1)
                appendFileName(out, rows.utf8(r, columns[i]));
            else
                out.append(rows.utf8(r, columns[i]));
            out += '|';
        }
        out += '\n';
    }
    return QByteArray(out.data(), qsizetype(out.size()));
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
