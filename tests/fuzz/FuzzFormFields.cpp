// Encodes arbitrary lines (split at line feeds) as a form body and decodes it back.
// Checked: only the bytes allowed unencoded appear bare, escapes are "%" and two upper-case
// hexadecimal digits, there is one pair per line, and each pair decodes to the line's name
// (up to the first "=") and value (the rest).
#include "backend/PostForm.h"

#include <QByteArray>
#include <QStringList>

#include <cstdint>
#include <cstdlib>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

bool passesBare(unsigned char c)
{
    if (c <= 0x20 || c >= 0x7F)
        return false;
    return !QByteArrayView("\"#%&+/:;<=>?@[\\]^_`{|}~").contains(char(c));
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;  // lower-case digits are not what the wire form uses
}

QByteArray decode(QByteArrayView encoded)
{
    QByteArray out;
    for (qsizetype i = 0; i < encoded.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(encoded[i]);
        if (c == '%') {
            require(i + 2 < encoded.size());
            const int high = hexValue(encoded[i + 1]);
            const int low = hexValue(encoded[i + 2]);
            require(high >= 0 && low >= 0);
            const unsigned char byte = static_cast<unsigned char>(high * 16 + low);
            require(!passesBare(byte));  // nothing is escaped that could go bare
            out += char(byte);
            i += 2;
        } else {
            require(passesBare(c));
            out += char(c);
        }
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const QStringList fields = size == 0 ? QStringList() : text.split(u'\n');
    const QByteArray body = EncodeFormFields(fields);

    if (fields.isEmpty()) {
        require(body.isEmpty());
        return 0;
    }
    const QList<QByteArray> pairs = body.split('&');
    require(pairs.size() == fields.size());
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const QByteArray& pair = pairs[i];
        const qsizetype eq = pair.indexOf('=');
        require(eq >= 0 && pair.indexOf('=', eq + 1) < 0);
        const qsizetype lineEq = fields[i].indexOf(u'=');
        const QString name = lineEq < 0 ? fields[i] : fields[i].left(lineEq);
        const QString value = lineEq < 0 ? QString() : fields[i].mid(lineEq + 1);
        require(decode(QByteArrayView(pair).first(eq)) == name.toUtf8());
        require(decode(QByteArrayView(pair).sliced(eq + 1)) == value.toUtf8());
    }
    return 0;
}
