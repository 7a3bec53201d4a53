#include "payroll/TFormRegistroPlanilla.h"
#include "ui_TFormRegistroPlanilla.h"

#include "backend/PostForm.h"
#include "payroll/TabSheetGestionador.h"
#include "ui/DatePicker.h"
#include "ui/EditRule.h"
#include "ui/Dialogs.h"
#include "ui/FailureWays.h"
#include "ui/Guard.h"
#include "ui/WindowRegistry.h"

#include <QDate>
#include <QFocusEvent>
#include <QRegularExpressionValidator>

using namespace Qt::StringLiterals;

namespace {

QString isoDate(const DatePicker* picker)
{
    return picker->date().toString(u"yyyy-MM-dd"_s);
}

}  // namespace

TFormRegistroPlanilla::TFormRegistroPlanilla(QWidget* parent)
    : QDialog(parent), ui(new Ui::TFormRegistroPlanilla)
{
    ui->setupUi(this);
    ui->EditNumeroPlanilla->setValidator(
        new QRegularExpressionValidator(QRegularExpression(u"[0-9]{0,3}"_s), this));
    applyEditRule(ui->EditDescripcionPlanilla, EditRule::Kind::UpperCase, 200);
    ui->ComboBoxMes->setCurrentIndex(0);

    // Nothing in the window chooses the first dates; today is the most useful start.
    const QDate today = QDate::currentDate();
    for (DatePicker* picker : {ui->DateTimePickerFechaInicialPlanilla,
                               ui->DateTimePickerfechaFinalPlanilla,
                               ui->DateTimePickerfechaInicioPlanillaDeCaja,
                               ui->DateTimePickerFechaFinPlanillaDeCaja}) {
        picker->setDate(today);
    }
    // The start dates copy into their end dates when left (see eventFilter).
    ui->DateTimePickerFechaInicialPlanilla->installEventFilter(this);
    ui->DateTimePickerfechaInicioPlanillaDeCaja->installEventFilter(this);

    // A mouse click on "Aceptar" or "Cancelar" leaves the focus where it is, so clicking
    // "Aceptar" straight from a start date does not overwrite its end date on the way.
    connectHandler(ui->SpeedButton1, &QPushButton::clicked, this, &TFormRegistroPlanilla::SpeedButton1Click);
    connectHandler(ui->SpeedButton2, &QPushButton::clicked, this, &TFormRegistroPlanilla::SpeedButton2Click);
}

TFormRegistroPlanilla::~TFormRegistroPlanilla()
{
    delete ui;
}

void TFormRegistroPlanilla::prepareForNew(qint32 idUsuario)
{
    IdUsuario = idUsuario;
    ui->EditNumeroPlanilla->clear();
    ui->EditDescripcionPlanilla->clear();
    // Each opening starts at the first field, whichever field was left last time.
    ui->EditNumeroPlanilla->setFocus();
}

QStringList TFormRegistroPlanilla::formFields() const
{
    return {
        u"numeroPlanilla="_s + ui->EditNumeroPlanilla->text(),
        u"descripcionPlanilla="_s + ui->EditDescripcionPlanilla->text(),
        u"fechaInicialPlanilla="_s + isoDate(ui->DateTimePickerFechaInicialPlanilla),
        u"fechaFinalPlanilla="_s + isoDate(ui->DateTimePickerfechaFinalPlanilla),
        u"fechaInicioPlanillaDeCaja="_s + isoDate(ui->DateTimePickerfechaInicioPlanillaDeCaja),
        u"fechaFinPlanillaDeCaja="_s + isoDate(ui->DateTimePickerFechaFinPlanillaDeCaja),
        u"idUsuario="_s + QString::number(IdUsuario),
        u"mes="_s + ui->ComboBoxMes->currentText(),
    };
}

// Leaving a start date copies it into its end date, so each range starts out as one day
// and the user moves the end forward. Opening the calendar pop-up or switching to another
// window is not leaving the field, and a start that is no date copies nothing.
bool TFormRegistroPlanilla::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
            auto copy = [](const DatePicker* from, DatePicker* to) {
                if (from->hasValidDate())
                    to->setDate(from->date());
            };
            if (watched == ui->DateTimePickerFechaInicialPlanilla)
                copy(ui->DateTimePickerFechaInicialPlanilla, ui->DateTimePickerfechaFinalPlanilla);
            else if (watched == ui->DateTimePickerfechaInicioPlanillaDeCaja)
                copy(ui->DateTimePickerfechaInicioPlanillaDeCaja, ui->DateTimePickerFechaFinPlanillaDeCaja);
        }
    }
    return QDialog::eventFilter(watched, event);
}

// "Aceptar": register, reload the payroll list whatever the outcome, close.
void TFormRegistroPlanilla::SpeedButton1Click()
{
    // A date that is no date keeps the window open and sends nothing.
    if (!datesAreValid({ui->DateTimePickerFechaInicialPlanilla, ui->DateTimePickerfechaFinalPlanilla,
                        ui->DateTimePickerfechaInicioPlanillaDeCaja, ui->DateTimePickerFechaFinPlanillaDeCaja}))
        return;
    GrabarPlanilla();
    CargarPlanilla();
    accept();
}

// "Cancelar": close without sending anything.
void TFormRegistroPlanilla::SpeedButton2Click()
{
    reject();
}

TFormRegistroPlanilla& FormRegistroPlanilla()
{
    return windowRegistry().instance<TFormRegistroPlanilla>();
}

void GrabarPlanilla()
{
    const QStringList fields = FormRegistroPlanilla().formFields();
    // The answer is not read: the reloaded list shows whether the payroll was created.
    showingOwnText([&] {
        PostForm(u"/grabarPlanilla.php"_s, fields);
    });
}
