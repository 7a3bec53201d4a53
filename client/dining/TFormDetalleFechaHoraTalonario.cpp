/*
 * Shows and drives the list of ticket date windows of one payroll. The dialog owns the row set the
 * grid shows and a child entry form. The free functions reach the registry's single instance to
 * reload the list, post the row commands and open the dialog. The list is fetched again on each
 * showing, after each command post and when the entry form finishes while the list is visible.
 * Hiding the list closes the entry form, so the form never posts for a payroll the list no longer
 * shows.
 */
#include "dining/TFormDetalleFechaHoraTalonario.h"
#include "ui_TFormDetalleFechaHoraTalonario.h"

#include "backend/PostForm.h"
#include "dining/TFormFechaHoraTalonario.h"
#include "report/loader/ReportLoader.h"
#include "rows/DataGrid.h"
#include "ui/Dialogs.h"
#include "ui/FailureWays.h"
#include "ui/Guard.h"
#include "ui/Icons.h"
#include "ui/LoginState.h"
#include "ui/Showing.h"
#include "ui/WindowRegistry.h"

#include <QHideEvent>
#include <QToolButton>

#include <limits>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

namespace field {
const QString idfechaHoraTalonario = u"idfechaHoraTalonario"_s;
const QString fechaInicioTalonario = u"fechaInicioTalonario"_s;
const QString fechaFinTalonario = u"fechaFinTalonario"_s;
const QString descripcionTalonario = u"descripcionTalonario"_s;
const QString cantidad = u"cantidad"_s;
const QString idPlanilla = u"idPlanilla"_s;
const QString eliminar = u"eliminar"_s;
const QString estadoFechaHoraTalonario = u"estadoFechaHoraTalonario"_s;
}  // namespace field

const QString kRegistrado = u"REGISTRADO"_s;
const QString kProcesado = u"PROCESADO"_s;

// The list is emptied before each load, so the rules clear it also after "[]".
const report::LoadRules& talonarioLoad()
{
    // Built once, on the first call, and shared by every later load.
    static const report::LoadRules rules = [] {
        report::LoadRules r;
        // Answer keys on the left, row-set fields on the right; the answer's
        // "idFechaHoraTalonario" fills the field spelled with a lower-case f. No key fills
        // "eliminar", so that field stays empty and serves only the "Anular" action column.
        r.keys = {
            {u"idFechaHoraTalonario"_s, field::idfechaHoraTalonario},
            {u"fechaInicioTalonario"_s, field::fechaInicioTalonario},
            {u"fechaFinTalonario"_s, field::fechaFinTalonario},
            {u"idPlanilla"_s, field::idPlanilla},
            {u"descripcionTalonario"_s, field::descripcionTalonario},
            {u"cantidad"_s, field::cantidad},
            {u"estadoFechaHoraTalonario"_s, field::estadoFechaHoraTalonario},
        };
        // An answer of "negativo" is refused rather than loaded into rows.
        r.options.preCheck = LoadOptions::PreCheck::Negativo;
        r.options.clearing = LoadOptions::Clearing::Always;
        return r;
    }();
    return rules;
}

}  // namespace

TFormDetalleFechaHoraTalonario::TFormDetalleFechaHoraTalonario(QWidget* parent)
    : QDialog(parent), ui(new Ui::TFormDetalleFechaHoraTalonario)
{
    MemDataset1.setObjectName(u"MemDataset1"_s);
    MemDataset1.addTextColumns({
        {field::idfechaHoraTalonario, 50},
        {field::fechaInicioTalonario, 80},
        {field::fechaFinTalonario, 80},
        {field::descripcionTalonario, 200},
        {field::cantidad, 50},
        {field::idPlanilla, 50},
        {field::eliminar, 50},
        {field::estadoFechaHoraTalonario, 50},
    });
    MemDataset1.keepWhole({field::idfechaHoraTalonario, field::cantidad, field::idPlanilla,
                           field::estadoFechaHoraTalonario});

    // A title bar with only a close button, so there is no minimise or maximise.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    ui->setupUi(this);
    ui->ToolButton1->setIcon(programIcon(Image::Insertar));
    ui->ToolButton2->setIcon(programIcon(Image::Volver));

    // The two id columns get width 0, so they carry the values the commands need without taking
    // room in the grid.
    actions_ = GridActions({
        dataColumn(field::idfechaHoraTalonario, u"idfechaHoraTalonario"_s, 0, true),
        dataColumn(field::fechaInicioTalonario, u"Fecha y hora de inicio"_s, 160),
        dataColumn(field::fechaFinTalonario, u"Fecha y hora de finalización"_s, 160),
        nameColumn(field::descripcionTalonario, u"descripcionTalonario"_s, 300),
        dataColumn(field::cantidad, u"Cantidad"_s, 80),
        dataColumn(field::idPlanilla, u"idPlanilla"_s, 0, true),
        dataColumn(field::estadoFechaHoraTalonario, u"Estado"_s, 100),
        actionColumn(field::eliminar, u"Anular"_s, 50, programIcon(Image::Anular), {}, [this] {
            // Both values are read from the row set's current row when the action runs, not when
            // the grid was built.
            AnularFechaHoraTalonario(MemDataset1.text(field::idfechaHoraTalonario),
                                     MemDataset1.text(field::estadoFechaHoraTalonario));
        }),
        actionColumn(u"procesar"_s, u"Procesar"_s, -1, programIcon(Image::Procesar), {}, [this] {
            ProcesarFechaHoraTalonario(MemDataset1.text(field::idfechaHoraTalonario),
                                       MemDataset1.text(field::estadoFechaHoraTalonario));
        }),
    });
    ui->DBGrid1->setRowSet(&MemDataset1);
    actions_.attach(ui->DBGrid1, this);
    ui->DBGrid1->setRowHeight(32);

    // The entry form is this list's own: it keeps its pickers between openings and is
    // closed with the list, so it never outlives the payroll it was opened for.
    entry_ = new TFormFechaHoraTalonario(this);
    // Closing the form with its own button or the title-bar close also ends in finished. The
    // visibility check skips the reload when the list is not visible, as when its own hideEvent
    // closes the form.
    connectHandler(entry_.data(), &QDialog::finished, this, [this] {
        if (isVisible())
            CargarDetalleFechaHoraTalonario();
    });

    connectHandler(ui->ToolButton1, &QToolButton::clicked, this, &TFormDetalleFechaHoraTalonario::ToolButton1Click);
    connectHandler(ui->ToolButton2, &QToolButton::clicked, this, &TFormDetalleFechaHoraTalonario::ToolButton2Click);
    // Each showing reloads the list, so a second opening for another payroll never shows the rows
    // of the last one.
    onEachShowing(this, [this] { FormActivate(); });
}

TFormDetalleFechaHoraTalonario::~TFormDetalleFechaHoraTalonario()
{
    delete ui;
}

void TFormDetalleFechaHoraTalonario::FormActivate()
{
    CargarDetalleFechaHoraTalonario();
}

void TFormDetalleFechaHoraTalonario::ToolButton1Click()
{
    // The entry form is not modal; show, raise and activate bring an already open form to the
    // front instead of making a second one.
    entry_->prepareForNew(IdPlanilla, DescripcionTalonario);
    entry_->show();
    entry_->raise();
    entry_->activateWindow();
}

void TFormDetalleFechaHoraTalonario::ToolButton2Click()
{
    close();
}

// The action list matches the field name against its action columns and runs that column's command
// for the current row.
void TFormDetalleFechaHoraTalonario::DBGrid1CellClick(const QString& fieldName)
{
    actions_.cellClicked(fieldName);
}

void TFormDetalleFechaHoraTalonario::hideEvent(QHideEvent* event)
{
    // Closing the entry form first ends its life with the list, before the base class finishes
    // hiding.
    closeEntryForm();
    QDialog::hideEvent(event);
}

void TFormDetalleFechaHoraTalonario::closeEntryForm()
{
    // entry_ is a QPointer, so it reads null once the form has been destroyed.
    if (entry_ && entry_->isVisible())
        entry_->close();
}

TFormDetalleFechaHoraTalonario& FormDetalleFechaHoraTalonario()
{
    return windowRegistry().instance<TFormDetalleFechaHoraTalonario>();
}

void CargarDetalleFechaHoraTalonario()
{
    TFormDetalleFechaHoraTalonario& form = FormDetalleFechaHoraTalonario();
    // Emptied before the request, so a failed request or conversion leaves an empty list, never
    // the rows of the last payroll.
    form.MemDataset1.clear();
    const QByteArray answer = toGeneralHandler([&] {
        return PostForm(u"/cargarDetalleFechaHoraTalonario.php"_s,
                        {u"idPlanilla="_s + QString::number(form.IdPlanilla)});
    });
    // "negativo" leaves the list empty; a failed load too, never half loaded.
    const report::ReportLoad load =
        report::loadReportRows(QByteArrayView(answer), form.MemDataset1, talonarioLoad());
    // Only a failed conversion is thrown again, with its own exception, so the caller's error
    // handler sees the real cause. A refused or empty answer leaves the list empty without a
    // message.
    if (load.outcome == report::ReportLoad::Outcome::Failed)
        std::rethrow_exception(load.failure);
}

void ProcesarFechaHoraTalonario(const QString& idFechaHoraTalonario, const QString& estado)
{
    // Nothing is sent if the user declines.
    if (!dialogs().confirm(u"Si el registro esta en verificado puede proceder con los Tickect. Esta seguro que desea generar Tickets!!!"_s))
        return;
    // Only a REGISTRADO window is posted. A PROCESADO one only gets a message, and any other state
    // does nothing once the question is answered.
    if (estado == kRegistrado) {
        const RowSet& rows = FormDetalleFechaHoraTalonario().MemDataset1;
        // The row's own texts, unchanged: the service finds the window by them.
        const QStringList fields{
            u"idPlanilla="_s + rows.text(field::idPlanilla),
            u"fechaInicioTalonario="_s + rows.text(field::fechaInicioTalonario),
            u"fechaFinTalonario="_s + rows.text(field::fechaFinTalonario),
            u"cantidad="_s + rows.text(field::cantidad),
            u"idFechaHoraTalonario="_s + idFechaHoraTalonario,
        };
        // The request's outcome is not checked: the list is reloaded next whether or not the post
        // succeeded.
        showingOwnText([&] { PostForm(u"/procesarFechaHoraTalonario.php"_s, fields); });
        CargarDetalleFechaHoraTalonario();
    } else if (estado == kProcesado) {
        dialogs().message(u"Los tickets se procesaron correctamente"_s);
    }
}

void AnularFechaHoraTalonario(const QString& idFechaHoraTalonario, const QString& estado)
{
    if (!dialogs().confirm(u"Esta seguro que desea eliminar!!!"_s))
        return;
    // Both REGISTRADO and PROCESADO windows can be voided; any other state only gets the refusal
    // message.
    if (estado == kRegistrado || estado == kProcesado) {
        showingOwnText([&] {
            PostForm(u"/anularFechaHoraTalonario.php"_s,
                     {u"idFechaHoraTalonario="_s + idFechaHoraTalonario,
                      u"idUsuario="_s + QString::number(loginState().IdUsuario)});
        });
        CargarDetalleFechaHoraTalonario();
    } else {
        dialogs().message(u"La planilla no se puede anular. Ya se encuentra VERIFICADO"_s);
    }
}

void MostrarDetalleFechaHoraTalonario(const QString& idPlanilla, const QString& estadoPlanilla)
{
    // The text must be a strict decimal that fits a 32-bit integer. For example, "12" gives 12,
    // while "12a", "" or "2147483648" throw before the dialog is touched.
    const QByteArray utf8 = idPlanilla.toUtf8();
    const auto value = parseStrictDecimal(std::string_view(utf8.constData(), size_t(utf8.size())));
    if (!value || *value < std::numeric_limits<qint32>::min() || *value > std::numeric_limits<qint32>::max())
        throw std::runtime_error("'" + idPlanilla.toStdString() + "' is not a valid integer value");
    // Checked against the qint32 range just above, so the narrowing keeps the value.
    const qint32 id = qint32(*value);
    TFormDetalleFechaHoraTalonario& form = FormDetalleFechaHoraTalonario();
    form.setWindowTitle(u"Detalle de fechas para la generación de ticket para la planilla N°"_s + QString::number(id));
    // Set before the modal showing, because the showing's reload posts this IdPlanilla.
    form.IdPlanilla = id;
    form.EstadoPlanilla = estadoPlanilla;
    dialogs().showModal(&form);
}
