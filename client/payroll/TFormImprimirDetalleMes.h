#pragma once

#include "payroll/PayrollReportRows.h"

#include <QString>

// The month payment detail ("Detalle de Becarios que cancelaron su valorado"): the holders
// who paid the valorado in the payroll's cashier period, grouped by faculty, a page per
// faculty, the number of holders at the end. Never shown as a window; ImprimirDetalleMes
// loads its rows and opens the print preview.
class TFormImprimirDetalleMes : public payrollreport::DetailReport {
public:
    TFormImprimirDetalleMes();
};

TFormImprimirDetalleMes& FormImprimirDetalleMes();

// "Pag." of the payroll grid: loads "/imprimirDetalleMes.php" for a processed or verified
// payroll and opens the report's preview.
void ImprimirDetalleMes(const QString& idPlanilla, const QString& estadoPlanilla);
