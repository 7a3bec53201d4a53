#include "backend/PostForm.h"

#include "backend/Settings.h"
#include "backend/Transport.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

namespace {

// Bytes that pass unchanged: everything above 0x20 and below 0x7F except 23 punctuation
// bytes. Built once as a table.
struct PlainBytes {
    bool plain[256] = {};
    PlainBytes()
    {
        for (int b = 0x21; b < 0x7F; ++b)
            plain[b] = true;
        for (unsigned char b : QByteArrayView("\"#%&+/:;<=>?@[\\]^_`{|}~"))
            plain[b] = false;
    }
};

void appendEncoded(QByteArray& out, const QByteArray& utf8)
{
    static const PlainBytes table;
    static const char hex[] = "0123456789ABCDEF";
    for (char ch : utf8) {
        const auto b = static_cast<unsigned char>(ch);
        if (table.plain[b]) {
            out += ch;
        } else {
            out += '%';
            out += hex[b >> 4];
            out += hex[b & 0xF];
        }
    }
}

QByteArray endpointUrl(const QString& path)
{
    return (settings().serverBaseUrl + path).toUtf8();
}

} // namespace

QByteArray EncodeFormFields(const QStringList& fields)
{
    QByteArray body;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const QString& line = fields[i];
        if (i > 0)
            body += '&';
        // The name ends at the first "="; the value is the rest and may hold "=" itself.
        const qsizetype eq = line.indexOf(u'=');
        appendEncoded(body, (eq < 0 ? line : line.left(eq)).toUtf8());
        body += '=';
        if (eq >= 0)
            appendEncoded(body, line.mid(eq + 1).toUtf8());
    }
    return body;
}

QByteArray PostForm(const QString& path, const QStringList& fields)
{
    return PostFormWithStatus(path, fields).body;
}

HttpResponse PostFormWithStatus(const QString& path, const QStringList& fields)
{
    HttpRequest request;
    request.url = endpointUrl(path);
    request.body = EncodeFormFields(fields);
    request.headers = {"Content-Type: application/x-www-form-urlencoded", "Connection: close"};
    return performRequest(request);
}

QByteArray PostFile(const QString& path, const QString& fieldName, const QString& filePath)
{
    // The file is read whole before anything is sent, so an unreadable file fails early.
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        throw TransportError("No se pudo abrir el archivo \"" + filePath.toStdString() + "\": "
                             + file.errorString().toStdString());
    const QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw TransportError("No se pudo leer el archivo \"" + filePath.toStdString() + "\": "
                             + file.errorString().toStdString());
    file.close();

    const QByteArray boundary =
        QByteArray::number(QRandomGenerator::global()->bounded(16777215u), 16)
            .rightJustified(8, '0').toUpper()
        + "_multipart_boundary";
    // A double quote or a line break in the name would end the quoted name or the header
    // line early and let the rest of the name write parts of its own; they are sent
    // percent-encoded, as browsers send them.
    QByteArray baseName = QFileInfo(filePath).fileName().toUtf8();
    baseName.replace('"', "%22").replace('\r', "%0D").replace('\n', "%0A");

    QByteArray body;
    body.reserve(content.size() + 256);
    body += "--" + boundary + "\r\n";
    body += "Content-Disposition: form-data; name=\"" + fieldName.toUtf8() + "\"; filename=\""
          + baseName + "\"\r\n";
    body += "Content-Type: application/octet-string\r\n";
    body += "\r\n";
    body += content;
    body += "\r\n";
    body += "--" + boundary + "--\r\n";

    HttpRequest request;
    request.url = endpointUrl(path);
    request.body = body;
    request.headers = {"Content-Type: multipart/form-data; boundary=" + boundary,
                       "Connection: close"};
    return performRequest(request).body;
}
