/*
 * Builds the entry form of a new ticket date window and saves it. prepareForNew sets the payroll
 * and resets the description and quantity. The save button runs GrabarFechaHora, which checks both
 * pickers, posts formFields and closes the form only on an answer of exactly "procesado". Picker
 * values are sent as wall-clock text.
 */
#include "dining/TFormFechaHoraTalonario.h"
#include "ui_TFormFechaHoraTalonario.h"

#include "backend/PostForm.h"
#include "ui/DatePicker.h"
#include "ui/Dialogs.h"
#include "ui/EditRule.h"
#include "ui/FailureWays.h"
#include "ui/Guard.h"
#include "ui/LoginState.h"
#include "ui/Look.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimeZone>

using namespace Qt::StringLiterals;

QString pickerText(const DatePicker* picker)
{
    const QDateTime shown = picker->dateTime();
    // The picker's date and time are taken as they are, with no conversion to local time or UTC;
    // milliseconds are always three digits.
    return shown.date().toString(u"yyyy-MM-dd"_s) + u' ' + shown.time().toString(u"HH:mm:ss.zzz"_s);
}

TFormFechaHoraTalonario::TFormFechaHoraTalonario(QWidget* parent)
    : QDialog(parent), ui(new Ui::TFormFechaHoraTalonario)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    ui->setupUi(this);
    // The description is stored in upper case, as typed or pasted.
    applyEditRule(ui->EditDescripcion, EditRule::Kind::UpperCase, EditRule::kNoLimit);
    // Date and time on a 24-hour clock with seconds, wall-clock time as shown.
    ui->DateTimePicker1->setDateTime(QDateTime(QDate(2022, 7, 4), QTime(11, 24, 54), Qt::UTC));
    ui->DateTimePicker2->setDateTime(QDateTime(QDate(2022, 7, 4), QTime(11, 24, 59), Qt::UTC));
    // At most three digits, and empty is allowed, so "0" to "999" (leading zeros included) can be
    // typed.
    ui->EditCantidad->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9]{0,3}"_s), this));
    look::styleAcceptCancel(ui->SpeedButton1, ui->SpeedButton2);
    look::applyFocusRing(this);

    connectHandler(ui->SpeedButton1, &QPushButton::clicked, this, &TFormFechaHoraTalonario::SpeedButton1Click);
    connectHandler(ui->SpeedButton2, &QPushButton::clicked, this, &TFormFechaHoraTalonario::SpeedButton2Click);
}

TFormFechaHoraTalonario::~TFormFechaHoraTalonario()
{
    delete ui;
}

void TFormFechaHoraTalonario::prepareForNew(qint32 idPlanilla, const QString& descripcion)
{
    IdPlanilla = idPlanilla;
    ui->EditDescripcion->setText(descripcion);
    // The quantity starts at "0", while the pickers keep their last values.
    ui->EditCantidad->setText(u"0"_s);
    ui->EditDescripcion->setFocus();
}

bool TFormFechaHoraTalonario::datesAreValid() const
{
    // The qualified name calls the free function, not this member.
    return ::datesAreValid({ui->DateTimePicker1, ui->DateTimePicker2});
}

QStringList TFormFechaHoraTalonario::formFields() const
{
    // The quantity and description are sent as typed, with no trimming.
    return {
        u"idPlanilla="_s + QString::number(IdPlanilla),
        u"fechaInicioTalonario="_s + pickerText(ui->DateTimePicker1),
        u"fechaFinTalonario="_s + pickerText(ui->DateTimePicker2),
        u"cantidad="_s + ui->EditCantidad->text(),
        u"descripcionTalonario="_s + ui->EditDescripcion->text(),
        u"idUsuario="_s + QString::number(loginState().IdUsuario),
    };
}

void TFormFechaHoraTalonario::SpeedButton1Click()
{
    GrabarFechaHora(*this);
}

void TFormFechaHoraTalonario::SpeedButton2Click()
{
    // Closes without sending anything; a dialog closed this way still emits finished, which
    // reloads the list.
    close();
}

void GrabarFechaHora(TFormFechaHoraTalonario& form)
{
    // Invalid dates send nothing, and the form stays open.
    if (!form.datesAreValid())
        return;
    QByteArray answer;
    // posted is false when the request failed; the answer then stays empty.
    const bool posted = showingOwnText([&] {
        answer = PostForm(u"/grabarFechaHora.php"_s, form.formFields());
    });
    // Anything but "procesado" is not saved: the form stays open for another try.
    if (posted && answer == "procesado")
        form.close();
}
