#pragma once

#include "rows/RowSet.h"
#include "ui/GridActions.h"

#include <QDialog>

namespace Ui { class TFormDetalleComunicado; }

// "Detalle de comunicados": the announcements. Registers a new one in the name of the
// logged-in user (the administration window's IdUsuario) and lets the author of an active
// announcement upload its document.
class TFormDetalleComunicado : public QDialog {
    Q_OBJECT

public:
    explicit TFormDetalleComunicado(QWidget* parent = nullptr);
    ~TFormDetalleComunicado() override;

    RowSet MemDataset1;

    void ToolButton1Click();   // new announcement
    void ToolButton3Click();   // close
    void Button1Click();       // "Grabar"
    void DBGrid1CellClick(const QString& fieldName);

private:
    void setEntryEnabled(bool on);

    Ui::TFormDetalleComunicado* ui;
    GridActions actions_;
};

// The one announcement window (the window registry's).
TFormDetalleComunicado& FormDetalleComunicado();

// Reloads the list from "/cargarDetalleComunicado.php": a failed post shows "Ocurrico algun
// error", an answer that is no JSON array "No se tiene datos!!"; either keeps the rows.
void CargarDetalleComunicado();

// Uploads a document for the current announcement, when it is ACTIVO and the logged-in user
// wrote it; an announcement that has a document already is replaced only after a question.
// The chosen file is copied into the temporal folder as "<idComunicado>#<name>" and sent under
// that name; the chosen file is left as it was and the copy is removed afterwards. A refusal
// says so; the list is then reloaded to show the stored name. Failures reach the general error
// handler.
void SubirDocumentoComunicado();
