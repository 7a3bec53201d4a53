#pragma once

#include <QDialog>

class QLineEdit;

// The folder search by student code: a 9-digit code into the digitization page's rows.
class TFormBuscarCodigoKems : public QDialog {
    Q_OBJECT

public:
    explicit TFormBuscarCodigoKems(QWidget* parent = nullptr);

    void SpeedButton1Click();
    void SpeedButton2Click();

private:
    QLineEdit* EditCodigoKem;
};

// The one instance (the window registry's).
TFormBuscarCodigoKems& FormBuscarCodigoKems();

// Loads the folders of the code in the box from "/buscarCodigoKem.php".
void BuscarPorCodigoKems(QLineEdit* codigo);
