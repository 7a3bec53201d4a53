#pragma once

#include "report/Document.h"
#include "report/Layout.h"
#include "report/Paginate.h"
#include "rows/RowSet.h"

#include <QDateTime>

// The ticket report of a payroll: day by day, the holders who collect their products and
// their pickup times, one page per day (Letter). It is never shown as a window;
// ImprimirTicket fills the row set and opens the print preview.
class TFormImprimirTicket {
public:
    TFormImprimirTicket();

    RowSet MemDataset1;
    report::Layout RLReport1;

    // Print-time rewrites: the month's name, the group's date, the pickup time, the row number.
    static void RLDBText3BeforePrint(QString& text);
    static void RLDBText1BeforePrint(QString& text);
    static void RLDBText5BeforePrint(QString& text);
    static void RLSystemInfo3BeforePrint(QString& text);

    report::Document prepare(const report::RowSource& rows,
                             const QDateTime& printedAt = QDateTime::currentDateTime()) const;
};

TFormImprimirTicket& FormImprimirTicket();

// Loads the ticket rows of a payroll ("/imprimirTicket.php") and opens their preview; a
// failure shows its own text and the preview opens empty.
void ImprimirTicket(const QString& idPlanilla);
