#pragma once

#include "report/Document.h"
#include "report/Layout.h"
#include "report/Paginate.h"
#include "rows/RowSet.h"

#include <QDateTime>

// The payroll's bank report ("BECA COMEDOR UNIVERSITARIO POR BANCO"): the holders grouped
// by faculty with their accounts, a page per faculty with its subtotal, the grand total and
// the number of holders (printed with the amount mask) at the end. Never shown as a window;
// DetallePlanillaParaBanco loads its rows and opens the print preview.
class TFormDetallePlanillaparaBanco {
public:
    TFormDetallePlanillaparaBanco();

    RowSet MemDataset1;
    report::Layout RLReport1;

    report::Document prepare(const QDateTime& printedAt = QDateTime::currentDateTime()) const;
    report::Document prepareEmpty(const QDateTime& printedAt = QDateTime::currentDateTime()) const;

private:
    report::Hooks hooks(const QDateTime& printedAt) const;
};

TFormDetallePlanillaparaBanco& FormDetallePlanillaparaBanco();

// "Ban." of the payroll grid: loads "/verPlanillaBanco.php" for a processed or verified
// payroll and opens the report's preview.
void DetallePlanillaParaBanco(const QString& idPlanilla, const QString& estadoPlanilla);
