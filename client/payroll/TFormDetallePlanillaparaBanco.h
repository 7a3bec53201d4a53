#pragma once

#include "payroll/PayrollReportRows.h"

#include <QString>

// The payroll's bank report ("BECA COMEDOR UNIVERSITARIO POR BANCO"): the holders grouped
// by faculty with their accounts, a page per faculty with its subtotal, the grand total and
// the number of holders (printed with the amount mask) at the end. Never shown as a window;
// DetallePlanillaParaBanco loads its rows and opens the print preview.
class TFormDetallePlanillaparaBanco : public payrollreport::DetailReport {
public:
    TFormDetallePlanillaparaBanco();
};

TFormDetallePlanillaparaBanco& FormDetallePlanillaparaBanco();

// "Ban." of the payroll grid: loads "/verPlanillaBanco.php" for a processed or verified
// payroll and opens the report's preview.
void DetallePlanillaParaBanco(const QString& idPlanilla, const QString& estadoPlanilla);
