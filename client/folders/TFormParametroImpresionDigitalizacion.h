#pragma once

#include <QDate>
#include <QDialog>

namespace Ui { class TFormParametroImpresionDigitalizacion; }

// "Impresión de datos digitalizados": the range of registration dates of the registrar's
// digitization report. The dates start at 3 August 2022 and keep the last choice.
class TFormParametroImpresionDigitalizacion : public QDialog {
    Q_OBJECT

public:
    explicit TFormParametroImpresionDigitalizacion(QWidget* parent = nullptr);
    ~TFormParametroImpresionDigitalizacion() override;

    // Whether both boxes hold dates; one that does not is marked (ui/DatePicker.h).
    bool fechasValidas() const;
    QDate fechaInicio() const;
    QDate fechaFin() const;

    void SpeedButton1Click();
    void SpeedButton2Click();

private:
    Ui::TFormParametroImpresionDigitalizacion* ui;
};

TFormParametroImpresionDigitalizacion& FormParametroImpresionDigitalizacion();

// Loads the documents of the logged-in user between the two dates from
// "/imprimirDetalleDigitalizacion.php" and opens the report's preview; after "negativo", an
// empty answer, "[]" or a failure (its own text shown) the preview shows the rows of the last
// report that loaded. A date that is no date is refused first: nothing is sent or shown.
void ImprimirDetalleDigitalizacion();
