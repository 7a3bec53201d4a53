#pragma once

#include "ui/GridActions.h"

#include <QDialog>
#include <QString>
#include <QtGlobal>

#include <memory>

class RowSet;

namespace Ui { class TFormFeriado; }

// The holiday calendar ("Determinación dias Feriados"): the holidays the service keeps, with
// the annulment of a registered one from its "Anular" cell and the registration of new ones
// (ToolButton1). The list is reloaded when the calendar opens, after the registration window
// closes and after every click on a cell.
class TFormFeriado : public QDialog {
    Q_OBJECT

public:
    explicit TFormFeriado(QWidget* parent = nullptr);
    ~TFormFeriado() override;

    qint32 IdUsuario = 0;       // the logged-in user, set by the opener

    RowSet& MemDataset1() const;

    void ToolButton1Click();
    void ToolButton2Click();
    void DBGrid1CellClick(const QString& fieldName);

private:
    std::unique_ptr<RowSet> rows_;
    Ui::TFormFeriado* ui;
    GridActions actions_;
};

// The one calendar window.
TFormFeriado& FormFeriado();

// Opens the calendar for the logged-in user ("Calendario" of the payroll page).
void MostrarCalendarioFeriados();

// Reloads the calendar's list from "/cargarDiasFeriados.php"; "negativo" and an empty array
// leave it as it was. A failure reaches the general error handler.
void CargarDiasFeriados();

// Annuls a registered holiday after the user confirmed; a processed one is refused.
void AnularFeriado(const QString& idFeriado, const QString& estadoFeriado);
