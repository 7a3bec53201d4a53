#pragma once

#include "report/Document.h"
#include "report/Layout.h"

#include <QDateTime>

class RowSet;

// The holders report ("Detalle de Becarios facultad y tiempo de beca"): the holders the
// holders row set shows now (after its filter), grouped by faculty as they come, with the
// conclusion date of the holder current when each page header prints under the title.
report::Layout RLReportBecarios();

report::Document PrepararReporteBecarios(const RowSet& becarios,
                                         const QDateTime& printedAt = QDateTime::currentDateTime());

// The print button of the holders page: the report's preview, modally.
void ImprimirBecarios(const RowSet& becarios);
