#pragma once

#include <QDialog>

class QLineEdit;
namespace Ui { class TFormBuscarCodigoKems; }

// The folder search by student code: a 9-digit code into the digitization page's rows.
class TFormBuscarCodigoKems : public QDialog {
    Q_OBJECT

public:
    explicit TFormBuscarCodigoKems(QWidget* parent = nullptr);
    ~TFormBuscarCodigoKems() override;

    // Readies a showing: the code box emptied.
    void prepareSearch();

    void SpeedButton1Click();
    void SpeedButton2Click();

private:
    Ui::TFormBuscarCodigoKems* ui;
};

// The one instance (the window registry's).
TFormBuscarCodigoKems& FormBuscarCodigoKems();

// Loads the folders of the code in the box from "/buscarCodigoKem.php".
void BuscarPorCodigoKems(QLineEdit* codigo);
