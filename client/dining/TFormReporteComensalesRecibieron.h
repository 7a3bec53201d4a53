#pragma once

#include <QDialog>

class DatePicker;
class QPushButton;

// "Reporte de comensales": the date range of the dining hall's list. Both pickers start at
// 24 November 2022 and keep what the user chose last.
class TFormReporteComensalesRecibieron : public QDialog {
    Q_OBJECT

public:
    explicit TFormReporteComensalesRecibieron(QWidget* parent = nullptr);

    DatePicker* DateTimePicker1;
    DatePicker* DateTimePicker2;

    void SpeedButton1Click();
    void SpeedButton2Click();

private:
    QPushButton* SpeedButton1;
    QPushButton* SpeedButton2;
};

// The one date-range window (the window registry's).
TFormReporteComensalesRecibieron& FormReporteComensalesRecibieron();

// Posts the range to "/verificarConeccion.php" and fills the dining hall's list; closes the
// window when the answer was a list. "negativo" shows its message and keeps the window; a
// date that is no date is refused before anything is sent.
void BuscarComensalesRecibieronProducto();
