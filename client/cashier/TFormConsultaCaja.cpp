#include "cashier/TFormConsultaCaja.h"
#include "ui_TFormConsultaCaja.h"

#include "cashier/TabSheetPagoCajaCentral.h"
#include "ui/Dialogs.h"
#include "ui/Guard.h"
#include "ui/Look.h"
#include "ui/WindowRegistry.h"

#include <QRegularExpressionValidator>

using namespace Qt::StringLiterals;

TFormConsultaCaja::TFormConsultaCaja(QWidget* parent) : QDialog(parent), ui(new Ui::TFormConsultaCaja)
{
    ui->setupUi(this);
    // Only the close button in the title bar.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(367, 204);
    ui->ComboBox1->setCurrentIndex(0);
    // A typed month is never added to the list (Enter would otherwise insert it).
    ui->ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ui->Edit2->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9]{0,4}"_s), ui->Edit2));
    look::styleButton(ui->SpeedButton1, "primary");
    look::styleButton(ui->SpeedButton2, "danger");
    look::applyFocusRing(this);

    connectHandler(ui->SpeedButton1, &QPushButton::clicked, this, &TFormConsultaCaja::SpeedButton1Click);
    connectHandler(ui->SpeedButton2, &QPushButton::clicked, this, &TFormConsultaCaja::SpeedButton2Click);
    // Enter in the year box queries, as "Aceptar" does.
    connectHandler(ui->Edit2, &QLineEdit::returnPressed, this, &TFormConsultaCaja::SpeedButton1Click);
}

TFormConsultaCaja::~TFormConsultaCaja()
{
    delete ui;
}

QString TFormConsultaCaja::mesSeleccionado() const
{
    // The entry whose text is shown; a text of the user's own is no entry.
    const int index = ui->ComboBox1->findText(ui->ComboBox1->currentText(),
                                              Qt::MatchFixedString | Qt::MatchCaseSensitive);
    return QString::number(index + 1).rightJustified(2, u'0');
}

QString TFormConsultaCaja::gestion() const
{
    return ui->Edit2->text();
}

void TFormConsultaCaja::clearGestion()
{
    ui->Edit2->clear();
}

void TFormConsultaCaja::SpeedButton1Click()
{
    if (ui->Edit2->text().isEmpty()) {
        dialogs().message(u"Por favor introduzca datos de gestión"_s);
        return;
    }
    CargarPlanillaParaCaja();
}

void TFormConsultaCaja::SpeedButton2Click()
{
    reject();
}

TFormConsultaCaja& FormConsultaCaja()
{
    return windowRegistry().instance<TFormConsultaCaja>();
}
