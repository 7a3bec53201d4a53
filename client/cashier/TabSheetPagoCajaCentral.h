#pragma once

#include "report/loader/ReportLoader.h"
#include "ui/GridActions.h"

#include <QWidget>

#include <functional>

#include <memory>

class RowSet;

namespace Ui { class TabSheetPagoCajaCentral; }

// Page 6 of the main window: the cashier's desk (profile CAJA). The month's payments in
// DBGrid3 with their total in Edit10, the month query (ToolButton10) and the export of the
// list to the cashier's pipe-separated text file (ToolButton9). The page has no cell actions
// and no editing.
//
// The one instance is the window registry's; CargarPlanillaParaCaja fills it.
class TabSheetPagoCajaCentral : public QWidget {
    Q_OBJECT

public:
    explicit TabSheetPagoCajaCentral(QWidget* parent = nullptr);
    ~TabSheetPagoCajaCentral() override;

    // The payment row set shown by DBGrid3.
    RowSet& MemDataset3() const;

    // Shows the month total, given in hundredths of a boliviano.
    void showTotal(qint64 hundredths);

    // Event handlers, public so that tests drive them exactly as the buttons do.
    void ToolButton9Click();
    void ToolButton10Click();
    void ToolButton11Click();

private:
    std::unique_ptr<RowSet> rows_;
    GridActions columns_;
    Ui::TabSheetPagoCajaCentral* ui;
};

// The one cashier page (the window registry's).
TabSheetPagoCajaCentral& cashierPage();

// Loads an answer of "/cargarPlanillaParaCaja.php" into the payment rows: numbered rows, the
// fixed codes and the copy of the cheque number, monto a whole number of hundredths that
// fits its field. The rows change only when the whole answer converted; "[]" empties them.
// total is the sum of monto of the rows loaded (0 unless the answer loaded).
struct PaymentLoad {
    report::ReportLoad load;
    qint64 total = 0;
};
PaymentLoad loadPayments(const std::function<QByteArray()>& request, RowSet& rows);

// Loads the payments of the month and year chosen in the query window from
// "/cargarPlanillaParaCaja.php" into the cashier page, with their total; closes the query
// window unless the request or the load failed (then the failure's own text is shown).
void CargarPlanillaParaCaja();
