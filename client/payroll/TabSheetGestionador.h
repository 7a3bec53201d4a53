#pragma once

#include "ui/GridActions.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class RowSet;

namespace Ui { class TabSheetGestionador; }

// Page 7 of the main window: the work place of the RESPONSABLE KEM profile. A top band
// with the logo and the waiting label, a column of buttons on the left and the inner page
// control PageControl2. Its first page "becarios" lists the scholarship holders found by a
// search in DBGrid4, filters them, corrects a holder's CI and account and prints the list;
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
    // The holders row set shown by DBGrid4; empty until a search fills it.
    RowSet& MemDatasetBecarios() const;

    // Entering the page for the RESPONSABLE KEM profile: the payroll list is loaded, then
    // show() makes the page current and the page opens its first inner page.
    void enterForProfile(const std::function<void()>& show);
    // What "Volver" does (set by the main window).
    void setVolver(std::function<void()> volver);

    // Event handlers, public so that tests can drive them exactly as the widgets do.
    void BitBtn5Click();
    void ToolButton5Click();   // the holders search
    void ToolButton8Click();
    void PlanillasEnter();
    void DBGrid5CellClick(const QString& fieldName);
    void DBGrid5TitleClick(const QString& fieldName);
    void BitBtn8Click();
    void ToolButton6Click();
    void Button4Click();
    void DBGrid4CellClick(const QString& fieldName);
    void Button5Click();
    void Button6Click();

    // The processing command's waiting label.
    void showProcesando(bool visible);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void procesar();
    void cheque();
    void verificar();
    void anular();
    void abrirEdicion();
    void cerrarEdicion();
    void mostrarBecario();

    std::unique_ptr<RowSet> becarios_;
    GridActions becarioActions_;
    // The absolute row whose CI and account are being edited; -1 when the edits are closed.
    int filaEditada_ = -1;
    QString idEditado_;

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

// Posts a holder's corrected CI and account to "/modificarBecario.php" (the name travels
// unchanged). Returns whether the service took them: a transport failure shows its own
// text, a refusal ("negativo") the refusal text, and both return false.
bool ModificarBecario(const QString& id, const QString& nombreCompleto, const QString& ci,
                      const QString& cuenta);
