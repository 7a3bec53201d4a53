#pragma once

#include "payroll/PayrollReportRows.h"

#include <QString>

// The payroll's total report for the cashier ("BECA COMEDOR UNIVERSITARIO POR CAJA"): the
// holders grouped by faculty, a page per faculty with its subtotal, the grand total and the
// number of holders at the end. Never shown as a window; VerPlanilla loads its rows and opens
// the print preview.
class TFormDetalleTotalPlanilla : public payrollreport::DetailReport {
public:
    TFormDetalleTotalPlanilla();
};

TFormDetalleTotalPlanilla& FormDetalleTotalPlanilla();

// "Caja" of the payroll grid: loads "/verPlanilla.php" for a processed or verified payroll
// and opens the report's preview.
void VerPlanilla(const QString& idPlanilla, const QString& estadoPlanilla);
