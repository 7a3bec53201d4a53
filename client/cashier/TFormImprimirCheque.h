#pragma once

#include "report/Document.h"
#include "report/Layout.h"
#include "report/Paginate.h"
#include "rows/RowSet.h"

#include <QDateTime>

// The cheque report: one cheque per row of its row set, a stub on the left and the cheque on
// the right with the amount in figures and in words, three cheques to a Letter page. It is
// never shown as a window; ImprimirCheque fills the row set and opens the print preview.
class TFormImprimirCheque {
public:
    TFormImprimirCheque();

    RowSet MemDataset1;             // the cheques of the last payroll loaded
    report::Layout RLReport1;       // the layout, built in code

    // Print-time rewrites of the month fields (cheque and stub) and of the amount in words.
    static void RLDBText11BeforePrint(QString& text);
    static void RLDBText12BeforePrint(QString& text);
    static void RLDBText13BeforePrint(QString& text);

    // Lays the report out over the row set, with the given print date.
    report::Document prepare(const QDateTime& printedAt = QDateTime::currentDateTime()) const;
    // The same layout over the rows of one load (none after a failed load).
    report::Document prepare(const report::RowSource& rows,
                             const QDateTime& printedAt = QDateTime::currentDateTime()) const;

private:
    report::Hooks hooks(const QDateTime& printedAt) const;
};

// The one cheque report of the program.
TFormImprimirCheque& FormImprimirCheque();

// Loads the cheques of a processed or verified payroll and opens their print preview.
void ImprimirCheque(const QString& idPlanilla, const QString& estadoPlanilla);
