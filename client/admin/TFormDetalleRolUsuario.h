#pragma once

#include "rows/RowSet.h"
#include "ui/GridActions.h"

#include <QDialog>

namespace Ui { class TFormDetalleRolUsuario; }

// "Roles del usuario:": the role assignments of the user current in the user accounts
// window. Withdraws and reactivates an assignment, and adds one through the role picker.
// The column idRol holds the assignment's id (the service's idUsuarioRol), which is what
// the withdraw and reactivate commands take.
class TFormDetalleRolUsuario : public QDialog {
    Q_OBJECT

public:
    explicit TFormDetalleRolUsuario(QWidget* parent = nullptr);
    ~TFormDetalleRolUsuario() override;

    RowSet MemDataset1;

    void ToolButton1Click();   // add a role through the picker
    void ToolButton2Click();   // close
    void DBGrid1CellClick(const QString& fieldName);

private:
    void eliminar();
    void reactivar();

    Ui::TFormDetalleRolUsuario* ui;
    GridActions actions_;
};

// The one assignment window (the window registry's).
TFormDetalleRolUsuario& FormDetalleRolUsuario();

// Reloads the assignments of the user current in the user accounts window from
// "/detalleRolUsuario.php". "negativo", an empty answer or a failure empties the list, so
// that the rows of another user are never shown; a failure also shows its own text.
void CargarDetalleRolUsuario();
