#pragma once

#include "rows/RowSet.h"
#include "ui/GridActions.h"

#include <QDialog>

#include <optional>

namespace Ui { class TFormDetalleRol; }

// "Detalle Roles": the list of roles and the entry of a new role. Opened by pickForUser it is
// also the picker that adds the chosen role to that user; opened otherwise (the
// administration menu) it grants nothing and has no "Seleccionar" column.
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

    // Shows the window modally as the picker of a role for that user, and returns when it
    // closes; afterwards it is a plain list again.
    void pickForUser(qint64 idUsuario);

private:
    void seleccionar();
    void showPicker(bool shown);

    std::optional<qint64> grantTo_;   // the user a picked role goes to, while picking

    Ui::TFormDetalleRol* ui;
    GridActions actions_;
};

// The one role window (the window registry's).
TFormDetalleRol& FormDetalleRol();

// Reloads the role list from "/detalleRol.php". "negativo" or an empty answer keeps the
// rows without a word; a failure shows its own text.
void CargarDetalleRol();
