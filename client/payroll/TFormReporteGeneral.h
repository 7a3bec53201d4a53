#pragma once

#include "payroll/PayrollReportRows.h"

#include <QString>

// The general report ("RACION PARA COMENSALES"): every holder of the payroll with a blank
// column for the signature; the days column prints "2" for everyone. Never shown as a
// window; ReporteGeneral loads its rows and opens the print preview.
class TFormReporteGeneral : public payrollreport::DetailReport {
public:
    TFormReporteGeneral();
};

TFormReporteGeneral& FormReporteGeneral();

// "R. G." of the payroll grid: loads "/reporteGeneral.php" for a processed or verified
// payroll and opens the report's preview.
void ReporteGeneral(const QString& idPlanilla, const QString& estadoPlanilla);
