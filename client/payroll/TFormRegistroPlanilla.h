#pragma once

#include <QDialog>
#include <QStringList>
#include <QtGlobal>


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

    // Before each opening: the user id, empty number and description, focus on the number.
    void prepareForNew(qint32 idUsuario);
    // The registration request's fields, in their order.
    QStringList formFields() const;

    void SpeedButton1Click();
    void SpeedButton2Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Ui::TFormRegistroPlanilla* ui;
};

// The one registration window (the window registry's).
TFormRegistroPlanilla& FormRegistroPlanilla();

// Posts the window's values to "/grabarPlanilla.php"; a failed post shows its own text.
void GrabarPlanilla();
