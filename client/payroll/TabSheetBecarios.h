#pragma once

#include "ui/GridActions.h"

#include <QString>
#include <QWidget>

#include <memory>

class RowSet;

namespace Ui { class TabSheetBecarios; }

// The holders page "becarios", the first inner page of the payroll page: lists the
// scholarship holders found by a search in DBGrid4, filters them, corrects a holder's CI
// and account and prints the list. The list stays empty until the user searches.
//
// The one instance is the payroll page's inner page (holdersPage()).
class TabSheetBecarios : public QWidget {
    Q_OBJECT

public:
    explicit TabSheetBecarios(QWidget* parent = nullptr);
    ~TabSheetBecarios() override;

    // The holders row set shown by DBGrid4; empty until a search fills it.
    RowSet& MemDatasetBecarios() const;

    // Event handlers, public so that tests can drive them exactly as the widgets do.
    void ToolButton5Click();   // the holders search
    void ToolButton6Click();
    void Button4Click();
    void DBGrid4CellClick(const QString& fieldName);
    void Button5Click();
    void Button6Click();

private:
    void abrirEdicion();
    void cerrarEdicion();
    void mostrarBecario();

    std::unique_ptr<RowSet> becarios_;
    Ui::TabSheetBecarios* ui;
    GridActions becarioActions_;
    // The absolute row whose CI and account are being edited; -1 when the edits are closed.
    int filaEditada_ = -1;
    QString idEditado_;
};

// The one holders page: the payroll page's inner page.
TabSheetBecarios& holdersPage();

// Posts a holder's corrected CI and account to "/modificarBecario.php" (the name travels
// unchanged). Returns whether the service took them: a transport failure shows its own
// text, a refusal ("negativo") the refusal text, and both return false.
bool ModificarBecario(const QString& id, const QString& nombreCompleto, const QString& ci,
                      const QString& cuenta);
