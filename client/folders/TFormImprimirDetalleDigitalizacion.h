#pragma once

#include "report/Document.h"
#include "report/Layout.h"
#include "report/Paginate.h"
#include "rows/RowSet.h"

#include <QDateTime>

// The list of the documents a registrar digitized in a range of registration dates (letter
// paper). It is never shown as a window; ImprimirDetalleDigitalizacion fills the row set and
// opens the print preview.
class TFormImprimirDetalleDigitalizacion {
public:
    TFormImprimirDetalleDigitalizacion();

    // The folder fields followed by horaRegistrado; it keeps the rows of the last report
    // whose answer loaded.
    RowSet MemDataset1;
    report::Layout RLReport1;
    // The range of registration dates asked for, printed in the page header.
    QDate FechaInicial;
    QDate FechaFinal;

    report::Document prepare(const QDateTime& printedAt = QDateTime::currentDateTime()) const;
    // The report over the rows of one load: the loaded rows, or no rows at all after a failed,
    // refused or empty load (never the rows of an earlier request).
    report::Document prepare(const report::RowSource& rows,
                             const QDateTime& printedAt = QDateTime::currentDateTime()) const;
    // "Desde dd/MM/yyyy hasta dd/MM/yyyy", or nothing before the first request.
    QString rangeText() const;
};

TFormImprimirDetalleDigitalizacion& FormImprimirDetalleDigitalizacion();
