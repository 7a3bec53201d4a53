#pragma once

#include "rows/RowSet.h"
#include "ui/GridActions.h"

#include <QDialog>

namespace Ui { class TFormDetalleRol; }

// "Detalle Roles": the list of roles, the entry of a new role, and the picker that adds
// the chosen role to the user current in the user accounts window.
class TFormDetalleRol : public QDialog {
    Q_OBJECT

public:
    explicit TFormDetalleRol(QWidget* parent = nullptr);
    ~TFormDetalleRol() override;

    RowSet MemDataset1;

    void ToolButton1Click();   // new role
    void ToolButton2Click();   // close
    void Button1Click();       // "Grabar"
    void Button2Click();       // "Cancelar"
    void DBGrid1CellClick(const QString& fieldName);

private:
    void seleccionar();

    Ui::TFormDetalleRol* ui;
    GridActions actions_;
};

// The one role window (the window registry's).
TFormDetalleRol& FormDetalleRol();

// Reloads the role list from "/detalleRol.php". "negativo" or an empty answer keeps the
// rows without a word; a failure shows its own text.
void CargarDetalleRol();
