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

    report::Document prepare(const QDateTime& printedAt = QDateTime::currentDateTime()) const;
};

TFormImprimirDetalleDigitalizacion& FormImprimirDetalleDigitalizacion();
