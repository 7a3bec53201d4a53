#pragma once

#include <QDialog>

namespace Ui { class TFormRegistroFeriado; }

// "Adicionar días feriados": the date and description of a new holiday.
class TFormRegistroFeriado : public QDialog {
    Q_OBJECT

public:
    explicit TFormRegistroFeriado(QWidget* parent = nullptr);
    ~TFormRegistroFeriado() override;

    // Today's date and an empty description, as each registration starts.
    void prepareForNew();
    // Whether the date box holds a date; one that does not is marked (ui/DatePicker.h).
    bool fechaValida() const;
    // The date as it is sent: "yyyy-MM-dd".
    QString fechaFeriado() const;
    QString descripcionFeriado() const;

    void SpeedButton1Click();
    void SpeedButton2Click();

private:
    Ui::TFormRegistroFeriado* ui;
};

// The one registration window.
TFormRegistroFeriado& FormRegistroFeriado();

// Posts the new holiday of the registration window for the calendar's user; a date that
// is no date is refused first, nothing is sent and the window stays open.
void GrabarRegistroFeriado();
