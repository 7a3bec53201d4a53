#include "folders/TFormParametroImpresionDigitalizacion.h"

#include "backend/PostForm.h"
#include "folders/FolderSearch.h"
#include "folders/TFormImprimirDetalleDigitalizacion.h"
#include "report/loader/ReportCommand.h"
#include "ui/DatePicker.h"
#include "ui/Dialogs.h"
#include "ui/Guard.h"
#include "ui/LoginState.h"
#include "ui/Look.h"
#include "ui/WindowRegistry.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFormParametroImpresionDigitalizacion::TFormParametroImpresionDigitalizacion(QWidget* parent) : QDialog(parent)
{
    setObjectName(u"TFormParametroImpresionDigitalizacion"_s);
    setWindowTitle(u"Impresión de datos digitalizados"_s);
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);

    auto* form = new QFormLayout;
    auto picker = [this](const char16_t* name, const QString& accessibleName) {
        auto* p = new DatePicker(this);
        p->setObjectName(QString::fromUtf16(name));
        p->setAccessibleName(accessibleName);
        p->setDisplayFormat(u"dd' de 'MMMM' de 'yyyy"_s);
        p->setDate(QDate(2022, 8, 3));
        return p;
    };
    auto* Label1 = new QLabel(u"Fecha Inicial:"_s, this);
    Label1->setObjectName(u"Label1"_s);
    DateTimePicker1 = picker(u"DateTimePicker1", u"Fecha Inicial"_s);
    form->addRow(Label1, DateTimePicker1);
    auto* Label2 = new QLabel(u"Fecha Final:"_s, this);
    Label2->setObjectName(u"Label2"_s);
    DateTimePicker2 = picker(u"DateTimePicker2", u"Fecha Final"_s);
    form->addRow(Label2, DateTimePicker2);

    const look::AcceptCancel pair = look::acceptCancelRow(this);
    QPushButton* SpeedButton1 = pair.accept;
    QPushButton* SpeedButton2 = pair.cancel;
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(pair.row);
    look::applyFocusRing(this);

    connectHandler(SpeedButton1, &QPushButton::clicked, this,
                   &TFormParametroImpresionDigitalizacion::SpeedButton1Click);
    connectHandler(SpeedButton2, &QPushButton::clicked, this,
                   &TFormParametroImpresionDigitalizacion::SpeedButton2Click);
}

void TFormParametroImpresionDigitalizacion::SpeedButton1Click()
{
    ImprimirDetalleDigitalizacion();
}

void TFormParametroImpresionDigitalizacion::SpeedButton2Click()
{
    reject();
}

TFormParametroImpresionDigitalizacion& FormParametroImpresionDigitalizacion()
{
    return windowRegistry().instance<TFormParametroImpresionDigitalizacion>();
}

void ImprimirDetalleDigitalizacion()
{
    const TFormParametroImpresionDigitalizacion& window = FormParametroImpresionDigitalizacion();
    auto* desde = window.findChild<DatePicker*>(u"DateTimePicker1"_s);
    auto* hasta = window.findChild<DatePicker*>(u"DateTimePicker2"_s);
    if (!datesAreValid({desde, hasta}))
        return;
    const QDate fechaInicio = desde->date();
    const QDate fechaFin = hasta->date();
    const QString inicio = fechaInicio.toString(u"yyyy-MM-dd"_s);
    const QString fin = fechaFin.toString(u"yyyy-MM-dd"_s);
    TFormImprimirDetalleDigitalizacion& report = FormImprimirDetalleDigitalizacion();
    report.FechaInicial = fechaInicio;
    report.FechaFinal = fechaFin;
    report::LoadRules rules = folderSearchRules();
    rules.keys.emplace_back(u"horaRegistrado"_s, u"horaRegistrado"_s);
    rules.options.rowNumberColumn.clear();
    // After a failed, refused or empty load the preview opens over no rows.
    report::previewLoaded(
        [&] {
            return PostForm(u"/imprimirDetalleDigitalizacion.php"_s,
                            {u"idUsuario="_s + loginState().Usuario, u"fechaInicio="_s + inicio, u"fechaFin="_s + fin});
        },
        report.MemDataset1, rules, [&report](const report::RowSource& loaded) { return report.prepare(loaded); },
        u"Detalle de documentos digitalizados"_s);
}
