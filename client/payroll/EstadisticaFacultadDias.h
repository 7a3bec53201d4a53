#pragma once

#include "report/Document.h"
#include "report/Layout.h"
#include "report/Paginate.h"
#include "rows/RowSet.h"

#include <QDateTime>

// The faculty and days statistics of a payroll ("Distribución por facultad mes y dias"): one
// boxed line per faculty and number of days with how many holders are paid that many days,
// and their total. The row set and the layout belong to the payroll page's report holder,
// never shown; EstadisticaFacultadDias loads the rows and opens the print preview.
class EstadisticaFacultadDiasReport {
public:
    EstadisticaFacultadDiasReport();

    RowSet MemDatasetEstadisticaFacultadDias;
    report::Layout RLReportEstadisticaFacultadDias;

    report::Document prepare(const QDateTime& printedAt = QDateTime::currentDateTime()) const;
    report::Document prepare(const report::RowSource& rows,
                             const QDateTime& printedAt = QDateTime::currentDateTime()) const;
};

EstadisticaFacultadDiasReport& estadisticaFacultadDiasReport();

// "GeTic" of the payroll grid (the grid tests the state): loads "/estadisticaFacultadDias.php"
// and opens the report's preview.
void EstadisticaFacultadDias(const QString& idPlanilla);
