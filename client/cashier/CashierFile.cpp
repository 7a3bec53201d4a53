#include "cashier/CashierFile.h"

#include "rows/RowSet.h"

#include <QSaveFile>

#include <stdexcept>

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

QString cashierFileName(const QString& nombreCompleto)
{
    static const QChar from[] = {u'Ñ', u'Á', u'É', u'Í', u'Ó', u'Ú'};
    static const QChar to[] = {u'N', u'A', u'E', u'I', u'O', u'U'};
    QString name = nombreCompleto;
    bool any = false;
    for (const QChar c : from)
        any = any || name.contains(c);
    if (!any)
        return name;
    name += u' ';
    for (size_t i = 0; i < std::size(from); ++i)
        name.replace(from[i], to[i]);
    return name;
}

bool fitsCashierField(QStringView text)
{
    return !text.contains(u'|') && !text.contains(u'\r') && !text.contains(u'\n');
}

QByteArray cashierFileBytes(const RowSet& rows)
{
    int columns[std::size(kFileColumns)];
    for (size_t i = 0; i < std::size(kFileColumns); ++i)
        columns[i] = rows.columnIndex(kFileColumns[i]);
    QByteArray out;
    out.reserve(qsizetype(rows.rowCount()) * 72);
    for (int r = 0; r < rows.rowCount(); ++r) {
        for (size_t i = 0; i < std::size(kFileColumns); ++i) {
            if (i == 1) {
                // The six capitals are all two bytes led by 0xC3: a name without that byte
                // goes out as it is stored.
                const std::string_view name = rows.utf8(r, columns[i]);
                if (name.find('\xC3') == std::string_view::npos)
                    out.append(name.data(), qsizetype(name.size()));
                else
                    out += cashierFileName(rows.text(r, columns[i])).toUtf8();
            } else {
                const std::string_view bytes = rows.utf8(r, columns[i]);
                out.append(bytes.data(), qsizetype(bytes.size()));
            }
            out += '|';
        }
        out += '\n';
    }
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
