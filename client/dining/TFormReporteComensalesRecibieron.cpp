#include "dining/TFormReporteComensalesRecibieron.h"

#include "backend/LoadJsonRows.h"
#include "backend/PostForm.h"
#include "dining/TabSheet1Comedor.h"
#include "ui/DatePicker.h"
#include "ui/Dialogs.h"
#include "ui/FailureWays.h"
#include "ui/Guard.h"
#include "ui/Look.h"
#include "ui/WindowRegistry.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

DatePicker* datePicker(const QString& name, const QString& accessibleName, QWidget* parent)
{
    auto* picker = new DatePicker(parent);
    picker->setObjectName(name);
    picker->setAccessibleName(accessibleName);
    picker->setDisplayFormat(u"dd/MMMM/yyyy"_s);
    picker->setDate(QDate(2022, 11, 24));
    return picker;
}

const KeyMap& comensalKeys()
{
    static const KeyMap keys = sameNames({"facultad", "carrera", "a", "n", "codigo", "fecha", "hora", "biometrico"});
    return keys;
}

}  // namespace

TFormReporteComensalesRecibieron::TFormReporteComensalesRecibieron(QWidget* parent) : QDialog(parent)
{
    setObjectName(u"FormReporteComensalesRecibieron"_s);
    setWindowTitle(u"Reporte de comensales"_s);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    resize(368, 240);

    DateTimePicker1 = datePicker(u"DateTimePicker1"_s, u"Fecha Inicio"_s, this);
    DateTimePicker2 = datePicker(u"DateTimePicker2"_s, u"Fecha Final"_s, this);
    SpeedButton1 = new QPushButton(u"Aceptar"_s, this);
    SpeedButton1->setObjectName(u"SpeedButton1"_s);
    look::styleButton(SpeedButton1, "primary");
    SpeedButton2 = new QPushButton(u"Cancelar"_s, this);
    SpeedButton2->setObjectName(u"SpeedButton2"_s);
    look::styleButton(SpeedButton2, "danger");

    auto* grid = new QGridLayout(this);
    auto* label2 = new QLabel(u"Fecha Inicio:"_s, this);
    label2->setObjectName(u"Label2"_s);
    auto* label3 = new QLabel(u"Fecha Final:"_s, this);
    label3->setObjectName(u"Label3"_s);
    grid->addWidget(label2, 0, 0);
    grid->addWidget(DateTimePicker1, 0, 1);
    grid->addWidget(label3, 1, 0);
    grid->addWidget(DateTimePicker2, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(SpeedButton1);
    buttons->addWidget(SpeedButton2);
    grid->addLayout(buttons, 2, 0, 1, 2);
    look::applyFocusRing(this);

    connectHandler(SpeedButton1, &QPushButton::clicked, this, &TFormReporteComensalesRecibieron::SpeedButton1Click);
    connectHandler(SpeedButton2, &QPushButton::clicked, this, &TFormReporteComensalesRecibieron::SpeedButton2Click);
}

void TFormReporteComensalesRecibieron::SpeedButton1Click()
{
    BuscarComensalesRecibieronProducto();
}

void TFormReporteComensalesRecibieron::SpeedButton2Click()
{
    close();
}

TFormReporteComensalesRecibieron& FormReporteComensalesRecibieron()
{
    return windowRegistry().instance<TFormReporteComensalesRecibieron>();
}

void BuscarComensalesRecibieronProducto()
{
    TFormReporteComensalesRecibieron& form = FormReporteComensalesRecibieron();
    if (!datesAreValid({form.DateTimePicker1, form.DateTimePicker2}))
        return;
    // The range goes out as chosen; the service answers for it whatever its order.
    const QByteArray answer = toGeneralHandler([&] {
        return PostForm(u"/verificarConeccion.php"_s,
                        {u"fechaInicial="_s + form.DateTimePicker1->date().toString(u"yyyy-MM-dd"_s),
                         u"fechaFinal="_s + form.DateTimePicker2->date().toString(u"yyyy-MM-dd"_s)});
    });
    if (isNegativo(answer)) {
        dialogs().message(u"No se tiene registros de la consulta!!!!"_s);
        return;
    }
    // A list replaces the rows, also an empty one: the page shows what this range holds.
    LoadOptions options;
    options.preCheck = LoadOptions::PreCheck::None;
    options.clearing = LoadOptions::Clearing::Always;
    options.rowNumberColumn = u"nro"_s;
    LoadJsonRows(answer, diningPage().MemDatasetComedor, comensalKeys(), options);
    form.close();
}
