#pragma once

#include "report/Document.h"
#include "report/Layout.h"
#include "report/Paginate.h"
#include "rows/RowSet.h"

#include <QDateTime>

// The general report ("RACION PARA COMENSALES"): every holder of the payroll with a blank
// column for the signature; the days column prints "2" for everyone. Never shown as a
// window; ReporteGeneral loads its rows and opens the print preview.
class TFormReporteGeneral {
public:
    TFormReporteGeneral();

    RowSet MemDataset1;
    report::Layout RLReport1;

    report::Document prepare(const QDateTime& printedAt = QDateTime::currentDateTime()) const;
    report::Document prepareEmpty(const QDateTime& printedAt = QDateTime::currentDateTime()) const;

private:
    report::Hooks hooks(const QDateTime& printedAt) const;
};

TFormReporteGeneral& FormReporteGeneral();

// "R. G." of the payroll grid: loads "/reporteGeneral.php" for a processed or verified
// payroll and opens the report's preview.
void ReporteGeneral(const QString& idPlanilla, const QString& estadoPlanilla);
