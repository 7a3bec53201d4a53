#pragma once

#include "report/Document.h"
#include "report/Layout.h"
#include "report/Paginate.h"
#include "rows/RowSet.h"

#include <QDateTime>

// The payroll's total report for the cashier ("BECA COMEDOR UNIVERSITARIO POR CAJA"): the
// holders grouped by faculty, a page per faculty with its subtotal, the grand total and the
// number of holders at the end. Never shown as a window; VerPlanilla loads its rows and opens
// the print preview.
class TFormDetalleTotalPlanilla {
public:
    TFormDetalleTotalPlanilla();

    RowSet MemDataset1;
    report::Layout RLReport1;

    report::Document prepare(const QDateTime& printedAt = QDateTime::currentDateTime()) const;
    report::Document prepareEmpty(const QDateTime& printedAt = QDateTime::currentDateTime()) const;

private:
    report::Hooks hooks(const QDateTime& printedAt) const;
};

TFormDetalleTotalPlanilla& FormDetalleTotalPlanilla();

// "Caja" of the payroll grid: loads "/verPlanilla.php" for a processed or verified payroll
// and opens the report's preview.
void VerPlanilla(const QString& idPlanilla, const QString& estadoPlanilla);
