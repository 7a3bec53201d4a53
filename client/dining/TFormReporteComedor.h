#pragma once

#include "report/Document.h"
#include "report/Layout.h"
#include "report/Paginate.h"

#include <QDateTime>

class RowSet;

// The diner report: the dining hall page's list, grouped by faculty in the order the rows
// came, each faculty on a page of its own (A4). It is never shown as a window.
class TFormReporteComedor {
public:
    TFormReporteComedor();

    report::Layout RLReport1;

    static void RLSystemInfo3BeforePrint(QString& text);

    report::Document prepare(const RowSet& rows, const QDateTime& printedAt = QDateTime::currentDateTime()) const;
};

TFormReporteComedor& FormReporteComedor();
