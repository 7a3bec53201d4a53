#pragma once

#include "report/Document.h"
#include "report/Layout.h"
#include "report/Paginate.h"
#include "rows/RowSet.h"

#include <QDateTime>

// The month payment detail ("Detalle de Becarios que cancelaron su valorado"): the holders
// who paid the valorado in the payroll's cashier period, grouped by faculty, a page per
// faculty, the number of holders at the end. Never shown as a window; ImprimirDetalleMes
// loads its rows and opens the print preview.
class TFormImprimirDetalleMes {
public:
    TFormImprimirDetalleMes();

    RowSet MemDataset1;
    report::Layout RLReport1;

    report::Document prepare(const QDateTime& printedAt = QDateTime::currentDateTime()) const;
    report::Document prepareEmpty(const QDateTime& printedAt = QDateTime::currentDateTime()) const;

private:
    report::Hooks hooks(const QDateTime& printedAt) const;
};

TFormImprimirDetalleMes& FormImprimirDetalleMes();

// "Pag." of the payroll grid: loads "/imprimirDetalleMes.php" for a processed or verified
// payroll and opens the report's preview.
void ImprimirDetalleMes(const QString& idPlanilla, const QString& estadoPlanilla);
