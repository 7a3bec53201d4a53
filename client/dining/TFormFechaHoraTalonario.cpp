#include "dining/TFormFechaHoraTalonario.h"

#include "backend/PostForm.h"
#include "ui/DatePicker.h"
#include "ui/Dialogs.h"
#include "ui/FailureWays.h"
#include "ui/Guard.h"
#include "ui/LoginState.h"
#include "ui/Look.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimeZone>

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

// A picker of date and time on a 24-hour clock with seconds, wall-clock time as shown.
DatePicker* dateTimePicker(const QString& name, const QString& accessibleName, const QTime& start, QWidget* parent)
{
    auto* picker = new DatePicker(parent);
    picker->setObjectName(name);
    picker->setAccessibleName(accessibleName);
    picker->setDisplayFormat(u"yyyy-MM-dd HH:mm:ss"_s);
    picker->setDateTime(QDateTime(QDate(2022, 7, 4), start, Qt::UTC));
    return picker;
}

QLabel* label(const QString& name, const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

}  // namespace

QString pickerText(const DatePicker* picker)
{
    const QDateTime shown = picker->dateTime();
    return shown.date().toString(u"yyyy-MM-dd"_s) + u' ' + shown.time().toString(u"HH:mm:ss.zzz"_s);
}

TFormFechaHoraTalonario::TFormFechaHoraTalonario(QWidget* parent) : QDialog(parent)
{
    setObjectName(u"FormFechaHoraTalonario"_s);
    setWindowTitle(u"FormFechaHoraTalonario"_s);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(false);
    resize(503, 240);

    EditDescripcion = new QLineEdit(this);
    EditDescripcion->setObjectName(u"EditDescripcion"_s);
    EditDescripcion->setAccessibleName(u"Talonario para"_s);
    EditDescripcion->setMinimumWidth(480);
    EditDescripcion->setValidator(new UpperCaseValidator(this));
    DateTimePicker1 = dateTimePicker(u"DateTimePicker1"_s, u"Fecha de Inicio"_s, QTime(11, 24, 54), this);
    DateTimePicker2 = dateTimePicker(u"DateTimePicker2"_s, u"Fecha de fin"_s, QTime(11, 24, 59), this);
    EditCantidad = new QLineEdit(this);
    EditCantidad->setObjectName(u"EditCantidad"_s);
    EditCantidad->setAccessibleName(u"Cantidad"_s);
    EditCantidad->setMaxLength(3);
    EditCantidad->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9]{0,3}"_s), this));
    SpeedButton1 = new QPushButton(u"Aceptar"_s, this);
    SpeedButton1->setObjectName(u"SpeedButton1"_s);
    look::styleButton(SpeedButton1, "primary");
    SpeedButton2 = new QPushButton(u"Cancelar"_s, this);
    SpeedButton2->setObjectName(u"SpeedButton2"_s);
    look::styleButton(SpeedButton2, "danger");

    auto* grid = new QGridLayout(this);
    grid->addWidget(label(u"Label4"_s, u"Talonario para:"_s, this), 0, 0, 1, 2);
    grid->addWidget(EditDescripcion, 1, 0, 1, 2);
    grid->addWidget(label(u"Label1"_s, u"Fecha de Inicio:"_s, this), 2, 0);
    grid->addWidget(DateTimePicker1, 2, 1);
    grid->addWidget(label(u"Label2"_s, u"Fecha de fin:"_s, this), 3, 0);
    grid->addWidget(DateTimePicker2, 3, 1);
    grid->addWidget(label(u"Label3"_s, u"Cantidad:"_s, this), 4, 0);
    grid->addWidget(EditCantidad, 4, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(SpeedButton1);
    buttons->addWidget(SpeedButton2);
    grid->addLayout(buttons, 5, 0, 1, 2);
    look::applyFocusRing(this);

    connectHandler(SpeedButton1, &QPushButton::clicked, this, &TFormFechaHoraTalonario::SpeedButton1Click);
    connectHandler(SpeedButton2, &QPushButton::clicked, this, &TFormFechaHoraTalonario::SpeedButton2Click);
}

void TFormFechaHoraTalonario::prepareForNew(qint32 idPlanilla, const QString& descripcion)
{
    IdPlanilla = idPlanilla;
    EditDescripcion->setText(descripcion);
    EditCantidad->setText(u"0"_s);
    EditDescripcion->setFocus();
}

QStringList TFormFechaHoraTalonario::formFields() const
{
    return {
        u"idPlanilla="_s + QString::number(IdPlanilla),
        u"fechaInicioTalonario="_s + pickerText(DateTimePicker1),
        u"fechaFinTalonario="_s + pickerText(DateTimePicker2),
        u"cantidad="_s + EditCantidad->text(),
        u"descripcionTalonario="_s + EditDescripcion->text(),
        u"idUsuario="_s + QString::number(loginState().IdUsuario),
    };
}

void TFormFechaHoraTalonario::SpeedButton1Click()
{
    GrabarFechaHora(*this);
}

void TFormFechaHoraTalonario::SpeedButton2Click()
{
    close();
}

void GrabarFechaHora(TFormFechaHoraTalonario& form)
{
    if (!datesAreValid({form.findChild<DatePicker*>(u"DateTimePicker1"_s), form.findChild<DatePicker*>(u"DateTimePicker2"_s)}))
        return;
    QByteArray answer;
    const bool posted = showingOwnText([&] {
        answer = PostForm(u"/grabarFechaHora.php"_s, form.formFields());
    });
    // Anything but "procesado" is not saved: the form stays open for another try.
    if (posted && answer == "procesado")
        form.close();
}
