#pragma once

#include "report/Document.h"
#include "report/Layout.h"
#include "report/Paginate.h"
#include "rows/RowSet.h"

#include <QDateTime>

// The ration list of a payroll: a signature sheet of its holders grouped by faculty, with
// receipt and days (A4). It is never shown as a window; ImprimirDetalleComedor fills the row
// set and opens the print preview.
class TFormImprimirDetalleComedor {
public:
    TFormImprimirDetalleComedor();

    RowSet MemDataset1;
    report::Layout RLReport1;
    // The month of the last printed header; it decides the August texts of the rows.
    int Mes = 0;

    // Print-time rewrites: the month (which also sets Mes), the August texts, the row number.
    void RLDBText5BeforePrint(QString& text);
    void RLLabelAgostoBeforePrint(QString& text) const;
    static void RLSystemInfo3BeforePrint(QString& text);

    // Lays the report out; Mes starts at 0 for each print.
    report::Document prepare(const report::RowSource& rows, const QDateTime& printedAt = QDateTime::currentDateTime());
};

TFormImprimirDetalleComedor& FormImprimirDetalleComedor();

// Loads the ration list of a processed or verified payroll ("/imprimirDetalleComedor.php")
// and opens its preview; another state only gets "La planilla no se procesado!!!".
void ImprimirDetalleComedor(const QString& idPlanilla, const QString& estadoPlanilla);
