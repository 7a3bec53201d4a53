#pragma once

#include <QDialog>

namespace Ui { class TFormReporteComensalesRecibieron; }

// "Reporte de comensales": the date range of the dining hall's list. Both pickers start at
// 24 November 2022 and keep what the user chose last.
class TFormReporteComensalesRecibieron : public QDialog {
    Q_OBJECT

public:
    explicit TFormReporteComensalesRecibieron(QWidget* parent = nullptr);
    ~TFormReporteComensalesRecibieron() override;

    // Whether both pickers hold a date; a picker that does not is marked and named in a
    // message (datesAreValid).
    bool datesAreValid() const;
    // The query's fields: the range as chosen, in ISO dates.
    QStringList formFields() const;

    void SpeedButton1Click();
    void SpeedButton2Click();

private:
    Ui::TFormReporteComensalesRecibieron* ui;
};

// The one date-range window (the window registry's).
TFormReporteComensalesRecibieron& FormReporteComensalesRecibieron();

// Posts the range to "/verificarConeccion.php" and fills the dining hall's list; closes the
// window when the answer was a list. "negativo" shows its message and keeps the window; a
// date that is no date is refused before anything is sent.
void BuscarComensalesRecibieronProducto();
