#pragma once

#include "backend/LoadJsonRows.h"
#include "rows/RowSet.h"
#include "ui/GridActions.h"

#include <QWidget>

#include <functional>

namespace Ui { class TabSheet1Comedor; }

// Page 8 of the main window: the work place of the COMEDOR profile. It lists who received
// their product in a chosen date range (MemDatasetComedor in DBGrid6), loaded through the
// date-range window, and prints that list grouped by faculty.
//
// The one instance is the window registry's; the procedures below act on it.
class TabSheet1Comedor : public QWidget {
    Q_OBJECT

public:
    explicit TabSheet1Comedor(QWidget* parent = nullptr);
    ~TabSheet1Comedor() override;

    RowSet MemDatasetComedor;

    // What "Volver" does (set by the main window).
    void setVolver(std::function<void()> volver);

    void BitBtn7Click();
    void ToolButton7Click();
    void ToolButton16Click();

private:
    Ui::TabSheet1Comedor* ui;
    GridActions columns_;
    std::function<void()> volver_;
};

// The one dining hall page (the window registry's).
TabSheet1Comedor& diningPage();

// The members of a diner list answer, each filling the column of its name in
// MemDatasetComedor, and the column that takes each row's 1-based number.
KeyMap dinerKeys();
QString dinerRowNumberColumn();
