#pragma once

#include "rows/RowSet.h"
#include "ui/GridActions.h"

#include <QDialog>
#include <QtGlobal>

#include <optional>

namespace Ui { class TFormDetalleUsuario; }

// "Usuario": the system's user accounts. Lists them, creates a user, changes a user's CI,
// mobile number and e-mail, withdraws a user and opens a user's roles. Each showing
// reloads the list and leaves the entry panel disabled until an action enables it.
class TFormDetalleUsuario : public QDialog {
    Q_OBJECT

public:
    explicit TFormDetalleUsuario(QWidget* parent = nullptr);
    ~TFormDetalleUsuario() override;

    // The pending entry action: 1 new user, 2 change of a user; 0 before any.
    qint32 Estado = 0;
    RowSet MemDataset1;

    // The id of the current row of the list; none when the list has no current row.
    std::optional<qint64> selectedIdUsuario() const;

    // What the administration menu does before showing the window: empty boxes, no
    // "Cancelar".
    void prepareForOpening();

    void ToolButton1Click();   // new user
    void ToolButton3Click();   // close
    void Button1Click();       // "Grabar"
    void Button2Click();       // "Cancelar"
    void DBGrid1CellClick(const QString& fieldName);

private:
    void setEntryEnabled(bool edits, bool buttons);
    void roles();
    void anular();
    void modificar();

    Ui::TFormDetalleUsuario* ui;
    GridActions actions_;
    // The user "Modificar" was clicked on: "Grabar" changes this one, whichever row is
    // current by then.
    std::optional<qint64> modificando_;
};

// The one user accounts window (the window registry's).
TFormDetalleUsuario& FormDetalleUsuario();

// Reloads the user list from "/detalleUsuario.php" and brings the window to the front.
// "negativo" or an empty answer says so and keeps the rows; a failure shows its own text.
void CargarDetalleUsuario();
