/*
 * Runs the holiday registration window and posts a new holiday. The constructor sets an upper-case
 * description edit, today's date, button styles and the two button handlers. prepareForNew resets
 * date and description between uses of the registry's one instance. SpeedButton1 goes through
 * GrabarRegistroFeriado, which reads the window's date and description through its accessors and
 * sends them with the calendar window's IdUsuario. SpeedButton2 only rejects the dialog.
 */
#include "payroll/TFormRegistroFeriado.h"
#include "ui_TFormRegistroFeriado.h"

#include "backend/PostForm.h"
#include "payroll/TFormFeriado.h"
#include "ui/DatePicker.h"
#include "ui/EditRule.h"
#include "ui/Dialogs.h"
#include "ui/FailureWays.h"
#include "ui/Guard.h"
#include "ui/Look.h"
#include "ui/WindowRegistry.h"

#include <QDate>

using namespace Qt::StringLiterals;

TFormRegistroFeriado::TFormRegistroFeriado(QWidget* parent) : QDialog(parent), ui(new Ui::TFormRegistroFeriado)
{
    ui->setupUi(this);
    applyEditRule(ui->Edit1, EditRule::Kind::UpperCase, EditRule::kNoLimit);
    // The window is built once, so this date only covers the first opening; prepareForNew sets
    // today again for later ones.
    ui->DateTimePicker1->setDate(QDate::currentDate());
    look::styleButton(ui->SpeedButton1, "primary");
    look::styleButton(ui->SpeedButton2, "danger");
    look::applyFocusRing(this);
    connectHandler(ui->SpeedButton1, &QPushButton::clicked, this, &TFormRegistroFeriado::SpeedButton1Click);
    connectHandler(ui->SpeedButton2, &QPushButton::clicked, this, &TFormRegistroFeriado::SpeedButton2Click);
}

TFormRegistroFeriado::~TFormRegistroFeriado()
{
    delete ui;
}

void TFormRegistroFeriado::prepareForNew()
{
    ui->DateTimePicker1->setDate(QDate::currentDate());
    ui->Edit1->clear();
}

bool TFormRegistroFeriado::fechaValida() const
{
    return datesAreValid({ui->DateTimePicker1});
}

QString TFormRegistroFeriado::fechaFeriado() const
{
    // The date is written in ISO form whatever the picker displays, zero-padded, so the third day
    // of the third month ends in "-03-03".
    return ui->DateTimePicker1->date().toString(u"yyyy-MM-dd"_s);
}

QString TFormRegistroFeriado::descripcionFeriado() const
{
    return ui->Edit1->text();
}

void TFormRegistroFeriado::SpeedButton1Click()
{
    GrabarRegistroFeriado();
}

void TFormRegistroFeriado::SpeedButton2Click()
{
    reject();
}

TFormRegistroFeriado& FormRegistroFeriado()
{
    return windowRegistry().instance<TFormRegistroFeriado>();
}

// The window closes whatever the outcome; only a post that returned and was not refused
// ("negativo": a day already registered, no right) is reported as saved.
void GrabarRegistroFeriado()
{
    TFormRegistroFeriado& form = FormRegistroFeriado();
    // A date that is no date keeps the window open and sends nothing.
    if (!form.fechaValida())
        return;
    QByteArray answer;
    // showingOwnText tells whether the post went through; on a failure posted is false and answer
    // is never consulted.
    const bool posted = showingOwnText([&] {
        answer = PostForm(u"/grabarRegistroFeriado.php"_s,
                          {u"fechaFeriado="_s + form.fechaFeriado(), u"descripcionFeriado="_s + form.descripcionFeriado(),
                           u"idUsuario="_s + QString::number(FormFeriado().IdUsuario)});
    });
    form.accept();
    // refused only reads the answer when the post returned; its own handling of "negativo" decides
    // the rest.
    if (posted && !refused(answer))
        dialogs().message(u"Los datos fueron guardados exitosamente"_s);
}
