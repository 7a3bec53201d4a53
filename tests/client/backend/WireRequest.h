#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>

// A raw HTTP request split into its request line, headers and body, for assertions on
// exactly what went over the wire.
struct WireRequest {
    QByteArray requestLine;
    QList<QByteArray> headerNames;              // lower-case, in wire order
    QMap<QByteArray, QByteArray> headers;       // lower-case name -> value
    QByteArray body;

    static WireRequest parse(const QByteArray& raw)
    {
        WireRequest r;
        const qsizetype end = raw.indexOf("\r\n\r\n");
        const QList<QByteArray> lines = raw.left(end).split('\n');
        r.requestLine = lines.value(0).trimmed();
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            const qsizetype colon = line.indexOf(':');
            const QByteArray name = line.left(colon).toLower();
            r.headerNames << name;
            r.headers[name] = line.mid(colon + 1).trimmed();
        }
        r.body = end < 0 ? QByteArray() : raw.mid(end + 4);
        return r;
    }
};
