/*
 * Runs the payroll page. DBGrid5 lists the monthly payrolls, and its action columns process,
 * verify, annul and print the current payroll; buttons switch to the inner holders page, open the
 * holiday calendar or the registration window, or go back. All list data lives in one RowSet that
 * CargarPlanilla fills from "/cargarPlanilla.php". Every action reads the current row's idPlanilla
 * and estadoPlanilla, and processing, verifying and annulling reload the list afterwards. The
 * checks expect REGISTRADO, then PROCESADO, then VERIFICADO, and loginState().Procesando blocks a
 * second processing until the page is entered again.
 */
#include "payroll/TabSheetGestionador.h"
#include "ui_TabSheetGestionador.h"

#include "backend/PostForm.h"
#include "cashier/TFormImprimirCheque.h"
#include "dining/TFormDetalleFechaHoraTalonario.h"
#include "dining/TFormImprimirDetalleComedor.h"
#include "dining/TFormImprimirTicket.h"
#include "payroll/EstadisticaFacultadDias.h"
#include "payroll/TabSheetBecarios.h"
#include "payroll/TFormDetallePlanillaparaBanco.h"
#include "payroll/TFormDetalleTotalPlanilla.h"
#include "payroll/TFormFeriado.h"
#include "payroll/TFormImprimirDetalleMes.h"
#include "payroll/TFormRegistroPlanilla.h"
#include "payroll/TFormReporteGeneral.h"
#include "report/Logo.h"
#include "report/loader/ListLoad.h"
#include "report/loader/PayrollLines.h"
#include "rows/DataGrid.h"
#include "rows/RowSet.h"
#include "ui/Dialogs.h"
#include "ui/FailureWays.h"
#include "ui/Guard.h"
#include "ui/Icons.h"
#include "ui/LoginState.h"
#include "ui/PageEntryWatcher.h"
#include "ui/WaitCursor.h"
#include "ui/WindowRegistry.h"

#include <QKeyEvent>
#include <QLayout>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// These are compared with == against estadoPlanilla, so only these exact upper-case spellings
// match.
const QString kRegistrado = u"REGISTRADO"_s;
const QString kProcesado = u"PROCESADO"_s;
const QString kVerificado = u"VERIFICADO"_s;

// This text is shown whenever an action needs a state the current payroll has not reached.
const QString kNoProcesada = u"La planilla no ha sido procesado. Por favor procesar primero. Gracias!!!"_s;

// The payroll row set's fields, each named once.
namespace field {
const QString idPlanilla = u"idPlanilla"_s;
const QString numeroPlanilla = u"numeroPlanilla"_s;
const QString estadoPlanilla = u"estadoPlanilla"_s;
const QString descripcionPlanilla = u"descripcionPlanilla"_s;
const QString fechaInicioPlanillaDeCaja = u"fechaInicioPlanillaDeCaja"_s;
const QString fechaFinPlanillaDeCaja = u"fechaFinPlanillaDeCaja"_s;
const QString fechaInicialPlanilla = u"fechaInicialPlanilla"_s;
const QString fechaFinalPlanilla = u"fechaFinalPlanilla"_s;
const QString mes = u"mes"_s;
} // namespace field

// The payroll columns: name and size in bytes, in the order of the service's members.
const RowSet::TextColumn kFields[] = {
    {field::idPlanilla, 50},
    {field::numeroPlanilla, 50},
    {field::estadoPlanilla, 50},
    {field::descripcionPlanilla, 200},
    {field::fechaInicioPlanillaDeCaja, 100},
    {field::fechaFinPlanillaDeCaja, 100},
    {field::fechaInicialPlanilla, 100},
    {field::fechaFinalPlanilla, 100},
    {field::mes, 20},
};

// The list answer: the members named as the columns; "negativo" and "[]" keep the rows shown.
const report::LoadRules& planillaLoad()
{
    // A function-local static builds the rules on first use, and every reload shares them; each
    // column name serves as both key and column.
    static const report::LoadRules rules = [] {
        report::LoadRules r;
        for (const RowSet::TextColumn& f : kFields)
            r.keys.emplace_back(f.name.toString(), f.name.toString());
        r.options.preCheck = LoadOptions::PreCheck::Negativo;
        r.options.clearing = LoadOptions::Clearing::WhenNotEmpty;
        return r;
    }();
    return rules;
}

}  // namespace

TabSheetGestionador::TabSheetGestionador(QWidget* parent)
    : QWidget(parent), rows_(std::make_unique<RowSet>()), ui(new Ui::TabSheetGestionador)
{
    // The row set gets its columns before setRowSet binds the grid to it further down.
    rows_->addTextColumns(kFields);
    rows_->keepWhole({field::idPlanilla, field::numeroPlanilla, field::estadoPlanilla, field::mes});
    rows_->setObjectName(u"MemDatasetPlanilla"_s);

    ui->setupUi(this);

    // The logo comes from the same image the reports print.
    ui->ImageLogo->setPixmap(QPixmap::fromImage(report::logo()));
    ui->BitBtn5->setIcon(programIcon(Image::Planilla));
    ui->BitBtn3->setIcon(programIcon(Image::Volver));
    ui->ToolButton8->setIcon(programIcon(Image::NuevaPlanilla));
    ui->BitBtn4->setIcon(programIcon(Image::Calendario));
    ui->BitBtn8->setIcon(programIcon(Image::Becario));

    // DBGrid5's columns in display order, with their title hints and cell actions.
    actions_ = GridActions({
        dataColumn(field::idPlanilla, u"idPlanilla"_s, -1, true),
        dataColumn(field::numeroPlanilla, u"Nro."_s, 50),
        // 80 pixels elide "REGISTRADO" and "VERIFICADO" in the fonts this program finds;
        // the state is what the user reads first, so it gets the room to show whole.
        dataColumn(field::estadoPlanilla, u"Estado"_s, 90),
        nameColumn(field::descripcionPlanilla, u"Descripción"_s, 200),
        dataColumn(field::mes, u"Mes"_s, 90),
        dataColumn(field::fechaInicioPlanillaDeCaja, u"Fec. Ini Caja"_s, 80),
        dataColumn(field::fechaFinPlanillaDeCaja, u"Fec. Fin. Caja"_s, 80),
        dataColumn(field::fechaInicialPlanilla, u"Fec. ini. Pla."_s, 80),
        dataColumn(field::fechaFinalPlanilla, u"Fec. Fin. Pla."_s, 80),
        actionColumn(u"procesar"_s, u"Proc."_s, 36, programIcon(Image::Procesar),
                     u"Permite generar planilla "_s, [this] { procesar(); }),
        actionColumn(u"caja"_s, u"Caja"_s, 36, programIcon(Image::Caja), u"Permite imprimir reporte para Caja "_s,
                     [this] { VerPlanilla(rows_->text(field::idPlanilla), rows_->text(field::estadoPlanilla)); }),
        actionColumn(u"planilla"_s, u"Ban."_s, 36, programIcon(Image::ReportePlanilla),
                     u"Permite imprimir reporte para Banco "_s, [this] {
                         DetallePlanillaParaBanco(rows_->text(field::idPlanilla), rows_->text(field::estadoPlanilla));
                     }),
        actionColumn(u"cheque"_s, u"Cheq."_s, 36, programIcon(Image::Cheque),
                     u"Permite imprimir cheques"_s, [this] { cheque(); }),
        actionColumn(u"lista"_s, u"Com."_s, 36, programIcon(Image::Lista), u"Permite imprimir reporte para el comedor "_s,
                     [this] { ImprimirDetalleComedor(rows_->text(field::idPlanilla), rows_->text(field::estadoPlanilla)); }),
        actionColumn(u"reporteGeneral"_s, u"R. G."_s, 32, programIcon(Image::ReporteGeneral), QString(),
                     [this] { ReporteGeneral(rows_->text(field::idPlanilla), rows_->text(field::estadoPlanilla)); }),
        actionColumn(u"parametrosTicket"_s, u"P. Ti"_s, 36, programIcon(Image::ParametrosTicket), u"Permite generar ticket"_s,
                     [this] {
                         // Ticket parameters need VERIFICADO; a PROCESADO payroll also gets the
                         // not-processed text.
                         if (rows_->text(field::estadoPlanilla) == kVerificado)
                             MostrarDetalleFechaHoraTalonario(rows_->text(field::idPlanilla), kVerificado);
                         else
                             dialogs().message(kNoProcesada);
                     }),
        actionColumn(u"imprimirTicket"_s, u"Tick"_s, 36, programIcon(Image::Imprimir), u"Permite imprimir reporte de ticket"_s,
                     [this] {
                         const QString estado = rows_->text(field::estadoPlanilla);
                         // payrolllines::printable decides the states allowed for tickets, the
                         // month detail and the statistics.
                         if (payrolllines::printable(estado))
                             ImprimirTicket(rows_->text(field::idPlanilla));
                         else
                             dialogs().message(kNoProcesada);
                     }),
        actionColumn(u"imprimirDetalleMes"_s, u"Pag."_s, 36, programIcon(Image::DetalleMes),
                     u"Permite imprimir reporte General de los que pagaron valorados"_s, [this] {
                         const QString estado = rows_->text(field::estadoPlanilla);
                         // The state read once is both checked and passed on, so the report gets
                         // the value that passed.
                         if (payrolllines::printable(estado))
                             ImprimirDetalleMes(rows_->text(field::idPlanilla), estado);
                         else
                             dialogs().message(kNoProcesada);
                     }),
        actionColumn(u"verificar"_s, u"Veri."_s, 36, programIcon(Image::Verificar),
                     u"Permite concluir una planilla"_s, [this] { verificar(); }),
        actionColumn(u"anular"_s, u"Anul."_s, 36, programIcon(Image::Anular),
                     u"Permite anular una planilla"_s, [this] { anular(); }),
        actionColumn(u"estadisticaPorFacultadFecha"_s, u"GeTic"_s, 36, programIcon(Image::Estadistica), QString(),
                     [this] {
                         const QString estado = rows_->text(field::estadoPlanilla);
                         if (payrolllines::printable(estado))
                             EstadisticaFacultadDias(rows_->text(field::idPlanilla));
                         else
                             dialogs().message(kNoProcesada);
                     }),
    });
    ui->DBGrid5->setRowSet(rows_.get());
    actions_.attach(ui->DBGrid5, this);
    ui->DBGrid5->setRowHeight(32);
    // The column widths are fixed; a narrow face lets the dates and descriptions fit them.
    QFont gridFont = ui->DBGrid5->font();
    // Qt tries the families in order, so Liberation Sans is used where Arial is missing.
    gridFont.setFamilies({u"Arial"_s, u"Liberation Sans"_s});
    ui->DBGrid5->setFont(gridFont);
    // The page opens on the payroll list; enterForProfile later switches to the holders page.
    ui->PageControl2->setCurrentWidget(ui->planillas);

    connectHandler(ui->BitBtn5, &QToolButton::clicked, this, &TabSheetGestionador::BitBtn5Click);
    connectHandler(ui->BitBtn8, &QToolButton::clicked, this, &TabSheetGestionador::BitBtn8Click);
    // The back button does nothing until setVolver supplies a target.
    connectHandler(ui->BitBtn3, &QToolButton::clicked, this, [this] {
        if (volver_)
            volver_();
    });
    connectHandler(ui->ToolButton8, &QToolButton::clicked, this, &TabSheetGestionador::ToolButton8Click);
    connectHandler(ui->BitBtn4, &QToolButton::clicked, this, [] { MostrarCalendarioFeriados(); });
    // Only these five buttons get the Enter handling of eventFilter; the grid keeps its own keys.
    for (QToolButton* button : {ui->BitBtn5, ui->BitBtn8, ui->BitBtn4, ui->BitBtn3, ui->ToolButton8})
        button->installEventFilter(this);
    // PlanillasEnter runs each time the watcher reports that focus entered the planillas page.
    auto* entry = new PageEntryWatcher(ui->planillas);
    connectHandler(entry, &PageEntryWatcher::entered, this, &TabSheetGestionador::PlanillasEnter);
}

TabSheetGestionador::~TabSheetGestionador()
{
    delete ui;
}

RowSet& TabSheetGestionador::MemDatasetPlanilla() const { return *rows_; }
// The holders page is the becarios widget that setupUi builds; holdersPage() reaches it through
// here.
TabSheetBecarios& TabSheetGestionador::holders() const { return *ui->becarios; }

// An empty function leaves BitBtn3 without effect.
void TabSheetGestionador::setVolver(std::function<void()> volver)
{
    volver_ = std::move(volver);
}

// The list is loaded before the caller's show runs, and the inner page then switches to the
// holders. If the load throws, show is skipped.
void TabSheetGestionador::enterForProfile(const std::function<void()>& show)
{
    CargarPlanilla();
    show();
    ui->PageControl2->setCurrentWidget(ui->becarios);
}

void TabSheetGestionador::showProcesando(bool visible)
{
    // The text is set on every call, so the label carries it whatever the form holds.
    ui->LabelProcesando->setText(u"La planilla se esta procesando, espere un momento por favor!!"_s);
    ui->LabelProcesando->setVisible(visible);
    if (visible) {
        // Show the waiting text now: the post that follows blocks the event loop.
        if (QLayout* band = ui->PanelSuperior->layout())
            band->activate();
        ui->PanelSuperior->repaint();
    }
}

// Switching inner pages reloads nothing.
void TabSheetGestionador::BitBtn5Click()
{
    ui->PageControl2->setCurrentWidget(ui->planillas);
}

void TabSheetGestionador::BitBtn8Click()
{
    ui->PageControl2->setCurrentWidget(ui->becarios);
}

void TabSheetGestionador::ToolButton8Click()
{
    TFormRegistroPlanilla& form = FormRegistroPlanilla();
    // The window is reused: prepareForNew puts in the logged-in user and empties number and
    // description before it opens.
    form.prepareForNew(loginState().IdUsuario);
    dialogs().showModal(&form);
}

// The keyboard focus entered the payroll page from elsewhere in the window: a new visit,
// so processing is allowed again, and the list is fetched afresh.
void TabSheetGestionador::PlanillasEnter()
{
    // The flag is cleared before the reload, so a reload that throws still leaves processing
    // allowed.
    loginState().Procesando = false;
    CargarPlanilla();
}

// Enter on a focused button of the page presses it, as Space does.
bool TabSheetGestionador::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Both Return and keypad Enter count. Any other key, or a watched object that is no tool
        // button, goes on to QWidget.
        if (auto* button = qobject_cast<QToolButton*>(watched); button && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            button->click();
            // Returning true consumes the key, so the button does not also handle it.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TabSheetGestionador::DBGrid5CellClick(const QString& fieldName)
{
    // The clicked field name goes to the column table built in the constructor.
    actions_.cellClicked(fieldName);
}

void TabSheetGestionador::DBGrid5TitleClick(const QString& fieldName)
{
    actions_.titleClicked(fieldName);
}

void TabSheetGestionador::procesar()
{
    LoginState& login = loginState();
    if (login.Procesando) {
        dialogs().message(u"La planilla ya se esta procesado!!!"_s);
        return;
    }
    // The flag is set before the state check, and here only PlanillasEnter clears it. After one
    // click on any row, further clicks get the "ya se esta procesado" text until the page is
    // entered again.
    login.Procesando = true;
    if (rows_->text(field::estadoPlanilla) == kRegistrado) {
        showProcesando(true);
        // CargarDatosDeCaja posts the current row's dates, id, number and month; the reload then
        // fetches the state the service now holds.
        CargarDatosDeCaja();
        CargarPlanilla();
    }
    // The row current now is the last one loaded when the list was reloaded.
    const QString ahora = rows_->text(field::estadoPlanilla);
    // A row that was already PROCESADO posts nothing and gets this text alone. A REGISTRADO row
    // that is still REGISTRADO after the reload gets no message.
    if (ahora == kProcesado || ahora == kVerificado)
        dialogs().message(u"Los datos de caja ya fueron procesados!!!"_s);
}

void TabSheetGestionador::anular()
{
    if (!dialogs().confirm(u"Esta seguro que desea anular!!!"_s))
        return;
    // The state is read after confirmation. Only PROCESADO and REGISTRADO are annulled; VERIFICADO
    // or any other value gets the refusal.
    const QString estado = rows_->text(field::estadoPlanilla);
    if (estado == kProcesado || estado == kRegistrado)
        AnularPlanilla(rows_->text(field::idPlanilla), rows_->text(field::numeroPlanilla), estado);
    else
        dialogs().message(u"La planilla ya fue verificada NO puede anular. Gracias!!!"_s);
}

void TabSheetGestionador::cheque()
{
    // Id and state are passed on as they are; ImprimirCheque decides what a state allows.
    ImprimirCheque(rows_->text(field::idPlanilla), rows_->text(field::estadoPlanilla));
}

void TabSheetGestionador::verificar()
{
    if (!dialogs().confirm(u"Esta seguro que desea verificar!!!"_s))
        return;
    // Only PROCESADO is verified; REGISTRADO and VERIFICADO both get the not-processed text.
    if (rows_->text(field::estadoPlanilla) == kProcesado)
        VerificarPlanilla(rows_->text(field::idPlanilla));
    else
        dialogs().message(kNoProcesada);
}

TabSheetGestionador& payrollPage()
{
    return windowRegistry().instance<TabSheetGestionador>();
}

void CargarPlanilla()
{
    TabSheetGestionador& page = payrollPage();
    // wait lives until the function returns or throws.
    WaitCursor wait;
    // The post is a lambda so loadReportRows makes the request itself. throwIfFailed turns a
    // failed load into a throw, which skips the caller's following steps, such as show in
    // enterForProfile or the message in procesar.
    throwIfFailed(report::loadReportRows([] { return PostForm(u"/cargarPlanilla.php"_s, {}); },
                                         page.MemDatasetPlanilla(), planillaLoad()));
}

void CargarDatosDeCaja()
{
    TabSheetGestionador& page = payrollPage();
    const RowSet& rows = page.MemDatasetPlanilla();
    QStringList fields;
    // Each field is "name=value" from the current row, in this order: the four dates, then id,
    // number and month; an id of 12 goes out as "idPlanilla=12".
    for (const QString& name : {field::fechaInicialPlanilla, field::fechaFinalPlanilla, field::fechaInicioPlanillaDeCaja,
                                field::fechaFinPlanillaDeCaja, field::idPlanilla, field::numeroPlanilla, field::mes})
        fields << name + u'=' + rows.text(name);
    // The answer is not read; a failed post leaves the waiting label up.
    if (!showingOwnText([&] {
            PostForm(u"/cargarDatosDeCaja.php"_s, fields);
        }))
        return;
    // The label hides only after a post that went through, and the success text follows it.
    page.showProcesando(false);
    dialogs().message(u"Los datos de caja fueron obtenidos sarisfactoriamente"_s);
}

void VerificarPlanilla(const QString& idPlanilla)
{
    // The answer is ignored: the reload right after shows whether the payroll reached VERIFICADO.
    showingOwnText([&] {
        PostForm(u"/verificarPlanilla.php"_s,
                 {u"idPlanilla="_s + idPlanilla, u"idUsuario="_s + QString::number(loginState().IdUsuario)});
    });
    CargarPlanilla();
}

void AnularPlanilla(const QString& idPlanilla, const QString&, const QString&)
{
    // Only the id and the logged-in user are posted. The list is reloaded whatever the post
    // returned, after a failure has shown its own text.
    showingOwnText([&] {
        PostForm(u"/anularPlanilla.php"_s,
                 {u"idPlanilla="_s + idPlanilla, u"idUsuario="_s + QString::number(loginState().IdUsuario)});
    });
    CargarPlanilla();
}
