#include "payroll/TFormRegistroPlanilla.h"
#include "ui_TFormRegistroPlanilla.h"

#include "backend/PostForm.h"
#include "payroll/TabSheetGestionador.h"
#include "ui/Dialogs.h"
#include "ui/FailureWays.h"
#include "ui/Guard.h"
#include "ui/WindowRegistry.h"

#include <QDate>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QRegularExpressionValidator>

using namespace Qt::StringLiterals;

namespace {

// Turns whatever is typed or pasted into upper case, as the description is stored.
class UpperCaseValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override
    {
        input = input.toUpper();
        return Acceptable;
    }
};

QString isoDate(const QDateEdit* picker)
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
    ui->EditDescripcionPlanilla->setValidator(new UpperCaseValidator(this));
    ui->ComboBoxMes->setCurrentIndex(0);

    // Nothing in the window chooses the first dates; today is the most useful start.
    const QDate today = QDate::currentDate();
    for (QDateEdit* picker : {ui->DateTimePickerFechaInicialPlanilla,
                              ui->DateTimePickerfechaFinalPlanilla,
                              ui->DateTimePickerfechaInicioPlanillaDeCaja,
                              ui->DateTimePickerFechaFinPlanillaDeCaja}) {
        picker->setDate(today);
    }
    // Every picker: Tab leaves it (see eventFilter); the start dates also copy into their
    // end dates when left.
    for (QDateEdit* picker : {ui->DateTimePickerFechaInicialPlanilla, ui->DateTimePickerfechaFinalPlanilla,
                              ui->DateTimePickerfechaInicioPlanillaDeCaja,
                              ui->DateTimePickerFechaFinPlanillaDeCaja})
        picker->installEventFilter(this);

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

// Tab and Shift+Tab in a date picker go to the next or previous field, as in every other
// field of the window, instead of walking the day, month and year of the date (the arrow
// keys still move between those).
//
// Leaving a start date copies it into its end date, so each range starts out as one day
// and the user moves the end forward. Opening the calendar pop-up or switching to another
// window is not leaving the field.
bool TFormRegistroPlanilla::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers others = key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && others == Qt::NoModifier) {
            const bool forward = key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
            if (forward)
                focusNextChild();
            else
                focusPreviousChild();
            return true;
        }
    }
    if (event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
            if (watched == ui->DateTimePickerFechaInicialPlanilla)
                ui->DateTimePickerfechaFinalPlanilla->setDate(ui->DateTimePickerFechaInicialPlanilla->date());
            else if (watched == ui->DateTimePickerfechaInicioPlanillaDeCaja)
                ui->DateTimePickerFechaFinPlanillaDeCaja->setDate(ui->DateTimePickerfechaInicioPlanillaDeCaja->date());
        }
    }
    return QDialog::eventFilter(watched, event);
}

// "Aceptar": register, reload the payroll list whatever the outcome, close.
void TFormRegistroPlanilla::SpeedButton1Click()
{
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
