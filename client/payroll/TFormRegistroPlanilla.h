#pragma once

#include <QDialog>
#include <QtGlobal>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

namespace Ui { class TFormRegistroPlanilla; }

// "Adicionar nueva planilla": registers a new monthly payroll. Created once and reused:
// it keeps the month and the four dates between openings; the opener empties the number
// and description edits and sets IdUsuario before showing it.
class TFormRegistroPlanilla : public QDialog {
    Q_OBJECT

public:
    explicit TFormRegistroPlanilla(QWidget* parent = nullptr);
    ~TFormRegistroPlanilla() override;

    qint32 IdUsuario = 0;

    QLineEdit* EditNumeroPlanilla() const;
    QLineEdit* EditDescripcionPlanilla() const;
    QComboBox* ComboBoxMes() const;
    QDateEdit* DateTimePickerFechaInicialPlanilla() const;
    QDateEdit* DateTimePickerfechaFinalPlanilla() const;
    QDateEdit* DateTimePickerfechaInicioPlanillaDeCaja() const;
    QDateEdit* DateTimePickerFechaFinPlanillaDeCaja() const;
    QPushButton* SpeedButton1() const;     // "Aceptar"
    QPushButton* SpeedButton2() const;     // "Cancelar"

    void SpeedButton1Click();
    void SpeedButton2Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Ui::TFormRegistroPlanilla* ui;
};

// The one registration window (null until first created).
extern TFormRegistroPlanilla* FormRegistroPlanilla;

// Creates the registration window on first use, as a child window of parent.
TFormRegistroPlanilla* ensureFormRegistroPlanilla(QWidget* parent);

// Posts the window's values to "/grabarPlanilla.php"; a failed post shows its own text.
void GrabarPlanilla();
