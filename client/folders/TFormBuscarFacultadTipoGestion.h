#pragma once

#include <QDialog>

class RowSet;
namespace Ui { class TFormBuscarFacultadTipoGestion; }

// "Buscar": a search by faculty, type and year. In mode 1 (Estado = 1) it fills the folder
// rows of the digitization page, in mode 2 the holder rows of the page that registered
// them with setHoldersTarget; any other mode makes "Aceptar" do nothing. Each showing
// reloads the faculty list from the service (the folder list, or the holders' in mode 2).
class TFormBuscarFacultadTipoGestion : public QDialog {
    Q_OBJECT

public:
    explicit TFormBuscarFacultadTipoGestion(QWidget* parent = nullptr);
    ~TFormBuscarFacultadTipoGestion() override;

    int Estado = 1;

    // Readies a showing in the given mode: the year box emptied and, for a folder search,
    // the first faculty chosen.
    void prepareSearch(int estado);
    // The search request's fields: faculty, type and year as the boxes hold them.
    QStringList searchFields() const;

    // The row set a holder search (mode 2) fills. It must declare a text column for each
    // holder key (id, facultad, estadoPostulacion, kem, nombreCompleto, ci, celular,
    // telefono, modalidad, renovante, cuenta, forma, operacion, fechaInicial, fechaFinal,
    // carrera, gestion, glosa) and `numero`, the 1-based row number the search writes.
    // Null (the default): a holder search loads nothing.
    void setHoldersTarget(RowSet* rows) { holders_ = rows; }
    RowSet* holdersTarget() const { return holders_; }

    void FormActivate();
    void SpeedButton1Click();
    void SpeedButton2Click();

private:
    Ui::TFormBuscarFacultadTipoGestion* ui;
    RowSet* holders_ = nullptr;
};

// The one instance (the window registry's).
TFormBuscarFacultadTipoGestion& FormBuscarFacultadTipoGestion();

// Folder search by the window's faculty, type and year into the digitization page's rows.
void VerFolder();
// Holder search by the window's faculty, type and year into the holders target.
void VerBecarios();
