#pragma once

#include "rows/RowSet.h"
#include "ui/GridActions.h"

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QtGlobal>

namespace Ui { class TFormDetalleFechaHoraTalonario; }
#include "dining/TFormFechaHoraTalonario.h"

// The ticket date windows of one verified payroll: the list, with "Anular" and "Procesar"
// on each row and a tool button that opens the entry form of a new window. The opener sets
// the caption, IdPlanilla and EstadoPlanilla and shows it modally; the list is fetched
// afresh on each showing, after each command and when the entry form closes.
class TFormDetalleFechaHoraTalonario : public QDialog {
    Q_OBJECT

public:
    explicit TFormDetalleFechaHoraTalonario(QWidget* parent = nullptr);
    ~TFormDetalleFechaHoraTalonario() override;

    qint32 IdPlanilla = 0;
    QString EstadoPlanilla;
    QString DescripcionTalonario;

    RowSet MemDataset1;

    // The entry form of this list, while it is open (null otherwise).
    TFormFechaHoraTalonario* entryForm() const { return entry_.data(); }

    void FormActivate();
    void ToolButton1Click();
    void ToolButton2Click();
    void DBGrid1CellClick(const QString& fieldName);

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void closeEntryForm();

    Ui::TFormDetalleFechaHoraTalonario* ui;
    GridActions actions_;
    QPointer<TFormFechaHoraTalonario> entry_;
};

// The one list window (the window registry's).
TFormDetalleFechaHoraTalonario& FormDetalleFechaHoraTalonario();

// Reloads the date windows of the list's payroll ("/cargarDetalleFechaHoraTalonario.php").
// The list is emptied first; a failed load reaches the general error handler.
void CargarDetalleFechaHoraTalonario();

// The row commands: each asks first; the list is reloaded after a post.
void ProcesarFechaHoraTalonario(const QString& idFechaHoraTalonario, const QString& estado);
void AnularFechaHoraTalonario(const QString& idFechaHoraTalonario, const QString& estado);

// Opens the list of a verified payroll: caption, fields and a modal showing. idPlanilla
// must be a decimal integer; any other text fails to the general error handler.
void MostrarDetalleFechaHoraTalonario(const QString& idPlanilla, const QString& estadoPlanilla);
