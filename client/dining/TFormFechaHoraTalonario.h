#pragma once

#include <QDialog>
#include <QStringList>
#include <QtGlobal>

class DatePicker;
namespace Ui { class TFormFechaHoraTalonario; }

// The entry form of a new ticket date window: description, start and end date and time and
// quantity. It belongs to the list window that opens it (a child window, closed when the
// list closes), so it never saves into a payroll other than the one it was opened for.
// The pickers start at 4 July 2022 11:24:54 and 11:24:59 and keep the last values chosen.
class TFormFechaHoraTalonario : public QDialog {
    Q_OBJECT

public:
    explicit TFormFechaHoraTalonario(QWidget* parent = nullptr);
    ~TFormFechaHoraTalonario() override;

    qint32 IdPlanilla = 0;

    // Before each opening: the payroll, the description offered and a quantity of "0"; the
    // pickers keep what they showed last.
    void prepareForNew(qint32 idPlanilla, const QString& descripcion);

    // The save request's fields, in their order.
    QStringList formFields() const;
    // Whether both pickers hold a date; a picker that does not is marked and named in a
    // message (datesAreValid).
    bool datesAreValid() const;

    void SpeedButton1Click();
    void SpeedButton2Click();

private:
    Ui::TFormFechaHoraTalonario* ui;
};

// The wall-clock text of a picker, as it is sent ("2024-03-05 08:00:00.000").
QString pickerText(const DatePicker* picker);

// Posts the entry form's values to "/grabarFechaHora.php"; "procesado" closes the form. A
// date that is no date is refused first and nothing is sent.
void GrabarFechaHora(TFormFechaHoraTalonario& form);
