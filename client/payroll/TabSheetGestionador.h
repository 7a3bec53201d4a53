#pragma once

#include "ui/GridActions.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class RowSet;

namespace Ui { class TabSheetGestionador; }

class TabSheetBecarios;

// Page 7 of the main window: the work place of the RESPONSABLE KEM profile. A top band
// with the logo and the waiting label, a column of buttons on the left and the inner page
// control PageControl2. Its first page "becarios" is the holders page (TabSheetBecarios);
// its second page "planillas" lists the payrolls in DBGrid5 and runs the payroll commands
// from its action cells.
//
// The one instance is the window registry's; the free procedures below act on it.
class TabSheetGestionador : public QWidget {
    Q_OBJECT

public:
    explicit TabSheetGestionador(QWidget* parent = nullptr);
    ~TabSheetGestionador() override;

    // The payroll row set shown by DBGrid5.
    RowSet& MemDatasetPlanilla() const;
    // The holders page, the first inner page.
    TabSheetBecarios& holders() const;

    // Entering the page for the RESPONSABLE KEM profile: the payroll list is loaded, then
    // show() makes the page current and the page opens its first inner page.
    void enterForProfile(const std::function<void()>& show);
    // What "Volver" does (set by the main window).
    void setVolver(std::function<void()> volver);

    // Event handlers, public so that tests can drive them exactly as the widgets do.
    void BitBtn5Click();
    void ToolButton8Click();
    void PlanillasEnter();
    void DBGrid5CellClick(const QString& fieldName);
    void DBGrid5TitleClick(const QString& fieldName);
    void BitBtn8Click();

    // The processing command's waiting label.
    void showProcesando(bool visible);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void procesar();
    void cheque();
    void verificar();
    void anular();

    std::unique_ptr<RowSet> rows_;
    Ui::TabSheetGestionador* ui;
    GridActions actions_;
    std::function<void()> volver_;
};

// The one payroll page (the window registry's).
TabSheetGestionador& payrollPage();

// Reloads MemDatasetPlanilla from "/cargarPlanilla.php". A transport or parse failure is
// not handled here: it reaches the application's general error handler.
void CargarPlanilla();

// Processing command for the current payroll row ("/cargarDatosDeCaja.php").
void CargarDatosDeCaja();

// Verify and annul commands; both reload the list afterwards, also when the post failed.
void VerificarPlanilla(const QString& idPlanilla);
void AnularPlanilla(const QString& idPlanilla, const QString& numeroPlanilla,
                    const QString& estadoPlanilla);
