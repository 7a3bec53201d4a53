#pragma once

#include <QDialog>
#include <QString>

namespace Ui { class TFormConsultaCaja; }

// The cashier's month query ("Buscar Planilla"): a month from the list and the year typed in
// Edit2. "Aceptar" loads that month's payments into the cashier page.
class TFormConsultaCaja : public QDialog {
    Q_OBJECT

public:
    explicit TFormConsultaCaja(QWidget* parent = nullptr);
    ~TFormConsultaCaja() override;

    // The month as the query sends it: the chosen list entry's position from 1, two digits
    // ("01" .. "12"); "00" when the text shown is no entry of the list (typed by the user).
    QString mesSeleccionado() const;
    QString gestion() const;
    // Empties the year, as each opening from the cashier page does; the month stays.
    void clearGestion();

    void SpeedButton1Click();
    void SpeedButton2Click();

private:
    Ui::TFormConsultaCaja* ui;
};

// The one month query window.
TFormConsultaCaja& FormConsultaCaja();
