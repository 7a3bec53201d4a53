#pragma once

#include <QDialog>
#include <QString>

namespace Ui { class TFormProceso; }

// The document viewer window. The caller sets Documento to the name of a stored document
// (a path relative to the document area, ending in ".pdf") and shows the window modally;
// each showing fetches the document from ServerBaseUrl + "/folders/" + Documento, saves it
// in the work folder under the same name, asks the system to open it and closes.
class TFormProceso : public QDialog {
    Q_OBJECT
public:
    explicit TFormProceso(QWidget* parent = nullptr);
    ~TFormProceso() override;

    QString Documento;

    // True for a relative path without a parent-folder segment whose name ends in ".pdf"
    // (letter case ignored); only such a name is fetched.
    static bool isAcceptedDocumentName(const QString& name);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fetchAndOpen();

    Ui::TFormProceso* ui;
};

// The one viewer window (the window registry's), kept with Documento for the life of the
// program.
TFormProceso& FormProceso();

// Sets Documento and shows the viewer window modally through the Dialogs seam.
void showStoredDocument(const QString& documento);
