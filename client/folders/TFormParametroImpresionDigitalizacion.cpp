/*
 * Asks for a range of registration dates and prints the logged-in user's digitization report over
 * it. The dialog holds two date pickers. Aceptar calls ImprimirDetalleDigitalizacion, which reads
 * the dates back from the registry's instance, sends them to the service, and hands the answer to
 * the report object's row set and preview. Cancelar only rejects the dialog.
 */
#include "folders/TFormParametroImpresionDigitalizacion.h"
#include "ui_TFormParametroImpresionDigitalizacion.h"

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

#include <QPushButton>

using namespace Qt::StringLiterals;

TFormParametroImpresionDigitalizacion::TFormParametroImpresionDigitalizacion(QWidget* parent)
    : QDialog(parent), ui(new Ui::TFormParametroImpresionDigitalizacion)
{
    // The title bar offers only the close button.
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);
    ui->setupUi(this);
    // Both pickers start on the same fixed day; because the registry keeps this one instance,
    // later showings keep the dates last chosen.
    for (DatePicker* picker : {ui->DateTimePicker1, ui->DateTimePicker2})
        picker->setDate(QDate(2022, 8, 3));
    look::styleAcceptCancel(ui->SpeedButton1, ui->SpeedButton2);
    look::applyFocusRing(this);

    connectHandler(ui->SpeedButton1, &QPushButton::clicked, this,
                   &TFormParametroImpresionDigitalizacion::SpeedButton1Click);
    connectHandler(ui->SpeedButton2, &QPushButton::clicked, this,
                   &TFormParametroImpresionDigitalizacion::SpeedButton2Click);
}

TFormParametroImpresionDigitalizacion::~TFormParametroImpresionDigitalizacion()
{
    delete ui;
}

void TFormParametroImpresionDigitalizacion::SpeedButton1Click()
{
    // The dialog stays open after printing, and the dates are read from the registry's instance
    // rather than from this object.
    ImprimirDetalleDigitalizacion();
}

bool TFormParametroImpresionDigitalizacion::fechasValidas() const
{
    return datesAreValid({ui->DateTimePicker1, ui->DateTimePicker2});
}

QDate TFormParametroImpresionDigitalizacion::fechaInicio() const
{
    return ui->DateTimePicker1->date();
}

QDate TFormParametroImpresionDigitalizacion::fechaFin() const
{
    return ui->DateTimePicker2->date();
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
    // An invalid date stops the function before the report's dates or rows change.
    if (!window.fechasValidas())
        return;
    const QDate fechaInicio = window.fechaInicio();
    const QDate fechaFin = window.fechaFin();
    // The service gets the dates as yyyy-MM-dd, while the report header prints them as dd/MM/yyyy.
    const QString inicio = fechaInicio.toString(u"yyyy-MM-dd"_s);
    const QString fin = fechaFin.toString(u"yyyy-MM-dd"_s);
    TFormImprimirDetalleDigitalizacion& report = FormImprimirDetalleDigitalizacion();
    // The dates are set before loading, so the header shows the range even when the preview opens
    // over no rows.
    report.FechaInicial = fechaInicio;
    report.FechaFinal = fechaFin;
    report::LoadRules rules = folderSearchRules();
    // These are the folder search rules plus horaRegistrado, the one column the report has beyond
    // the folder fields.
    rules.keys.emplace_back(u"horaRegistrado"_s, u"horaRegistrado"_s);
    // No row number is written into the loaded rows; the report numbers them with its record
    // counter.
    rules.options.rowNumberColumn.clear();
    // After a failed, refused or empty load the preview opens over no rows.
    report::previewLoaded(
        [&] {
            // The request carries the logged-in user as idUsuario together with both dates.
            return PostForm(u"/imprimirDetalleDigitalizacion.php"_s,
                            {u"idUsuario="_s + loginState().Usuario, u"fechaInicio="_s + inicio, u"fechaFin="_s + fin});
        },
        report.MemDataset1, rules, [&report](const report::RowSource& loaded) { return report.prepare(loaded); },
        u"Detalle de documentos digitalizados"_s);
}
