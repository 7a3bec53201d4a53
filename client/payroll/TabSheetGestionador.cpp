#include "payroll/TabSheetGestionador.h"
#include "ui_TabSheetGestionador.h"

#include "backend/PostForm.h"
#include "cashier/TFormImprimirCheque.h"
#include "dining/TFormDetalleFechaHoraTalonario.h"
#include "dining/TFormImprimirDetalleComedor.h"
#include "dining/TFormImprimirTicket.h"
#include "folders/TFormBuscarFacultadTipoGestion.h"
#include "payroll/EstadisticaFacultadDias.h"
#include "payroll/RLReportBecarios.h"
#include "payroll/TFormDetallePlanillaparaBanco.h"
#include "payroll/TFormDetalleTotalPlanilla.h"
#include "payroll/TFormFeriado.h"
#include "payroll/TFormImprimirDetalleMes.h"
#include "payroll/TFormRegistroPlanilla.h"
#include "payroll/TFormReporteGeneral.h"
#include "report/Logo.h"
#include "report/loader/ListLoad.h"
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
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

const QString kRegistrado = u"REGISTRADO"_s;
const QString kProcesado = u"PROCESADO"_s;
const QString kVerificado = u"VERIFICADO"_s;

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

// The holders row set's fields, each named once.
namespace becario {
const QString numero = u"numero"_s;
const QString nombreCompleto = u"nombreCompleto"_s;
const QString ci = u"ci"_s;
const QString kem = u"kem"_s;
const QString facultad = u"facultad"_s;
const QString renovante = u"renovante"_s;
const QString estadoPostulacion = u"estadoPostulacion"_s;
const QString fechaInicial = u"fechaInicial"_s;
const QString fechaFinal = u"fechaFinal"_s;
const QString id = u"id"_s;
const QString celular = u"celular"_s;
const QString telefono = u"telefono"_s;
const QString modalidad = u"modalidad"_s;
const QString cuenta = u"cuenta"_s;
const QString forma = u"forma"_s;
const QString operacion = u"operacion"_s;
const QString carrera = u"carrera"_s;
const QString gestion = u"gestion"_s;
const QString glosa = u"glosa"_s;
} // namespace becario

// The holders columns and their sizes in bytes.
const RowSet::TextColumn kBecarioFields[] = {
    {becario::numero, 10},         {becario::nombreCompleto, 200},     {becario::ci, 20},
    {becario::kem, 20},            {becario::facultad, 200},           {becario::renovante, 50},
    {becario::estadoPostulacion, 100}, {becario::fechaInicial, 50},    {becario::fechaFinal, 50},
    {becario::id, 30},             {becario::celular, 50},             {becario::telefono, 50},
    {becario::modalidad, 100},     {becario::cuenta, 100},             {becario::forma, 100},
    {becario::operacion, 100},     {becario::carrera, 150},            {becario::gestion, 5},
    {becario::glosa, 255},
};

// The holders columns the filter looks into; any other selected column lets every row pass.
const QStringList kFiltrables{becario::cuenta, becario::kem, becario::nombreCompleto, becario::fechaFinal,
                              becario::fechaInicial, becario::ci, becario::estadoPostulacion, becario::renovante};

// The list answer: the members named as the columns; "negativo" and "[]" keep the rows shown.
const report::LoadRules& planillaLoad()
{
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
    rows_->addTextColumns(kFields);
    rows_->keepWhole({field::idPlanilla, field::numeroPlanilla, field::estadoPlanilla, field::mes});
    rows_->setObjectName(u"MemDatasetPlanilla"_s);

    becarios_ = std::make_unique<RowSet>();
    becarios_->addTextColumns(kBecarioFields);
    becarios_->keepWhole({becario::ci, becario::kem, becario::id, becario::celular, becario::telefono, becario::cuenta,
                          becario::gestion});
    becarios_->setObjectName(u"MemDatasetBecarios"_s);

    ui->setupUi(this);

    ui->ImageLogo->setPixmap(QPixmap::fromImage(report::logo()));
    ui->BitBtn5->setIcon(programIcon(Image::Planilla));
    ui->BitBtn3->setIcon(programIcon(Image::Volver));
    ui->ToolButton8->setIcon(programIcon(Image::NuevaPlanilla));
    ui->BitBtn4->setIcon(programIcon(Image::Calendario));
    ui->BitBtn8->setIcon(programIcon(Image::Becario));
    ui->ToolButton5->setIcon(programIcon(Image::Buscar));
    ui->ToolButton6->setIcon(programIcon(Image::Imprimir));
    // The holders search: the faculty, type and year window in its holders mode fills
    // this page's holder rows.
    connectHandler(ui->ToolButton5, &QToolButton::clicked, this, &TabSheetGestionador::ToolButton5Click);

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
                         if (rows_->text(field::estadoPlanilla) == kVerificado)
                             MostrarDetalleFechaHoraTalonario(rows_->text(field::idPlanilla), kVerificado);
                         else
                             dialogs().message(kNoProcesada);
                     }),
        actionColumn(u"imprimirTicket"_s, u"Tick"_s, 36, programIcon(Image::Imprimir), u"Permite imprimir reporte de ticket"_s,
                     [this] {
                         const QString estado = rows_->text(field::estadoPlanilla);
                         if (estado == kProcesado || estado == kVerificado)
                             ImprimirTicket(rows_->text(field::idPlanilla));
                         else
                             dialogs().message(kNoProcesada);
                     }),
        actionColumn(u"imprimirDetalleMes"_s, u"Pag."_s, 36, programIcon(Image::DetalleMes),
                     u"Permite imprimir reporte General de los que pagaron valorados"_s, [this] {
                         const QString estado = rows_->text(field::estadoPlanilla);
                         if (estado == kProcesado || estado == kVerificado)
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
                         if (estado == kProcesado || estado == kVerificado)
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
    gridFont.setFamilies({u"Arial"_s, u"Liberation Sans"_s});
    ui->DBGrid5->setFont(gridFont);
    ui->PageControl2->setCurrentWidget(ui->planillas);

    becarioActions_ = GridActions({
        dataColumn(becario::numero, u"Nro."_s, 50),
        nameColumn(becario::nombreCompleto, u"Nombre Completo"_s, 200),
        dataColumn(becario::ci, u"C.I"_s, 80),
        dataColumn(becario::kem, u"Cod. Kem"_s, 80),
        nameColumn(becario::facultad, u"Facultad"_s, 200),
        dataColumn(becario::renovante, u"Tipo"_s, 80),
        dataColumn(becario::estadoPostulacion, u"Estado"_s, 80),
        dataColumn(becario::fechaInicial, u"Fec. Ini."_s, 80),
        dataColumn(becario::fechaFinal, u"Fec. Fin"_s, 80),
        actionColumn(u"modificar"_s, u"Editar"_s, -1, programIcon(Image::Editar), QString(),
                     [this] { abrirEdicion(); }),
        dataColumn(becario::id, u"id"_s, -1, true),
    });
    ui->DBGrid4->setRowSet(becarios_.get());
    becarioActions_.attach(ui->DBGrid4, this);
    ui->DBGrid4->setRowHeight(32);
    ui->DBGrid4->setAlternatingRowColors(true);
    QPalette gridPalette = ui->DBGrid4->palette();
    gridPalette.setColor(QPalette::AlternateBase, gridPalette.color(QPalette::ToolTipBase));
    ui->DBGrid4->setPalette(gridPalette);
    // The four edits show the current holder; while CI and account are being edited they
    // stay on the holder being edited.
    connectHandler(becarios_.get(), &RowSet::currentRowChanged, this, [this] { mostrarBecario(); });
    connectHandler(becarios_.get(), &RowSet::rowChanged, this, [this] { mostrarBecario(); });
    connectHandler(becarios_.get(), &RowSet::reset, this, [this] {
        // A new load replaces the holder being edited: the edit ends without sending.
        if (filaEditada_ >= 0 && (filaEditada_ >= becarios_->rowCount()
                                  || becarios_->text(filaEditada_, becarios_->columnIndex(becario::id)) != idEditado_))
            cerrarEdicion();
        mostrarBecario();
    });

    connectHandler(ui->BitBtn8, &QToolButton::clicked, this, &TabSheetGestionador::BitBtn8Click);
    connectHandler(ui->ToolButton6, &QToolButton::clicked, this, &TabSheetGestionador::ToolButton6Click);
    connectHandler(ui->Button4, &QPushButton::clicked, this, &TabSheetGestionador::Button4Click);
    // Enter in the filter box filters, as "Filtrar" does.
    connectHandler(ui->Edit14, &QLineEdit::returnPressed, this, &TabSheetGestionador::Button4Click);
    connectHandler(ui->Button5, &QPushButton::clicked, this, &TabSheetGestionador::Button5Click);
    connectHandler(ui->Button6, &QPushButton::clicked, this, &TabSheetGestionador::Button6Click);

    connectHandler(ui->BitBtn5, &QToolButton::clicked, this, &TabSheetGestionador::BitBtn5Click);
    connectHandler(ui->BitBtn3, &QToolButton::clicked, this, [this] {
        if (volver_)
            volver_();
    });
    connectHandler(ui->ToolButton8, &QToolButton::clicked, this, &TabSheetGestionador::ToolButton8Click);
    connectHandler(ui->BitBtn4, &QToolButton::clicked, this, [] { MostrarCalendarioFeriados(); });
    for (QToolButton* button : {ui->BitBtn5, ui->BitBtn8, ui->BitBtn4, ui->BitBtn3, ui->ToolButton8})
        button->installEventFilter(this);
    auto* entry = new PageEntryWatcher(ui->planillas);
    connectHandler(entry, &PageEntryWatcher::entered, this, &TabSheetGestionador::PlanillasEnter);
}

TabSheetGestionador::~TabSheetGestionador()
{
    delete ui;
}

RowSet& TabSheetGestionador::MemDatasetPlanilla() const { return *rows_; }
RowSet& TabSheetGestionador::MemDatasetBecarios() const { return *becarios_; }

void TabSheetGestionador::setVolver(std::function<void()> volver)
{
    volver_ = std::move(volver);
}

void TabSheetGestionador::enterForProfile(const std::function<void()>& show)
{
    CargarPlanilla();
    show();
    ui->PageControl2->setCurrentWidget(ui->becarios);
}

void TabSheetGestionador::showProcesando(bool visible)
{
    ui->LabelProcesando->setText(u"La planilla se esta procesando, espere un momento por favor!!"_s);
    ui->LabelProcesando->setVisible(visible);
    if (visible) {
        // Show the waiting text now: the post that follows blocks the event loop.
        if (QLayout* band = ui->PanelSuperior->layout())
            band->activate();
        ui->PanelSuperior->repaint();
    }
}

void TabSheetGestionador::ToolButton5Click()
{
    TFormBuscarFacultadTipoGestion& search = FormBuscarFacultadTipoGestion();
    search.setHoldersTarget(becarios_.get());
    search.Estado = 2;
    search.findChild<QLineEdit*>(u"EditGestion"_s)->clear();
    dialogs().showModal(&search);
}

void TabSheetGestionador::BitBtn5Click()
{
    ui->PageControl2->setCurrentWidget(ui->planillas);
}

void TabSheetGestionador::BitBtn8Click()
{
    ui->PageControl2->setCurrentWidget(ui->becarios);
}

void TabSheetGestionador::ToolButton6Click()
{
    ImprimirBecarios(*becarios_);
}

// "Filtrar": the text is looked for, letter case as typed, in the grid's selected column.
void TabSheetGestionador::Button4Click()
{
    const QString texto = ui->Edit14->text();
    if (texto.isEmpty()) {
        dialogs().message(u"Por favor introce datos para la busqueda!!"_s);
        ui->Edit14->setFocus();
        return;
    }
    becarios_->setFiltered(false);
    if (texto == u"%"_s)
        return;
    // Letter case counts in the search, whatever the row set's case option says.
    becarios_->setFilter(selectedColumnFilter(*ui->DBGrid4, kFiltrables, [texto] { return texto; }));
    becarios_->setFilterCaseInsensitive(true);
    becarios_->setFiltered(true);
}

void TabSheetGestionador::DBGrid4CellClick(const QString& fieldName)
{
    becarioActions_.cellClicked(fieldName);
}

void TabSheetGestionador::abrirEdicion()
{
    if (becarios_->currentRow() < 0)
        return;
    filaEditada_ = becarios_->currentRow();
    idEditado_ = becarios_->text(becario::id);
    mostrarBecario();
    ui->DBEdit2->setReadOnly(false);
    ui->DBEdit3->setReadOnly(false);
    ui->Button5->setEnabled(true);
    ui->Button6->setEnabled(true);
    ui->DBEdit2->setFocus();
    ui->DBEdit2->selectAll();
}

void TabSheetGestionador::cerrarEdicion()
{
    filaEditada_ = -1;
    idEditado_.clear();
    ui->DBEdit2->setReadOnly(true);
    ui->DBEdit3->setReadOnly(true);
    ui->Button5->setEnabled(false);
    ui->Button6->setEnabled(false);
    mostrarBecario();
}

void TabSheetGestionador::mostrarBecario()
{
    // The edits keep what the user is typing while a holder is being edited.
    if (filaEditada_ >= 0)
        return;
    const RowSet& rows = *becarios_;
    ui->DBEdit1->setText(rows.text(becario::nombreCompleto));
    ui->DBEdit2->setText(rows.text(becario::ci));
    ui->DBEdit3->setText(rows.text(becario::cuenta));
    ui->DBEdit4->setText(rows.text(becario::glosa));
}

// "Grabar": the holder being edited takes the typed CI and account once the service took
// them; on a failure or a refusal it keeps the stored ones.
void TabSheetGestionador::Button5Click()
{
    if (filaEditada_ < 0)
        return;
    if (!dialogs().confirm(u"Esta seguro que desea Modificar!!!"_s))
        return;
    const int fila = filaEditada_;
    const QString ci = ui->DBEdit2->text();
    const QString cuenta = ui->DBEdit3->text();
    const bool grabado = ModificarBecario(idEditado_, ui->DBEdit1->text(), ci, cuenta);
    filaEditada_ = -1;
    if (grabado && fila < becarios_->rowCount()) {
        const int actual = becarios_->currentRow();
        becarios_->setCurrentRow(fila);
        becarios_->setText(becario::ci, ci);
        becarios_->setText(becario::cuenta, cuenta);
        becarios_->setCurrentRow(actual);
    }
    cerrarEdicion();
}

// "Cancelar": the edits close; nothing is sent.
void TabSheetGestionador::Button6Click()
{
    cerrarEdicion();
}

void TabSheetGestionador::ToolButton8Click()
{
    TFormRegistroPlanilla& form = FormRegistroPlanilla();
    form.prepareForNew(loginState().IdUsuario);
    dialogs().showModal(&form);
}

// The keyboard focus entered the payroll page from elsewhere in the window: a new visit,
// so processing is allowed again, and the list is fetched afresh.
void TabSheetGestionador::PlanillasEnter()
{
    loginState().Procesando = false;
    CargarPlanilla();
}

// Enter on a focused button of the page presses it, as Space does.
bool TabSheetGestionador::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (auto* button = qobject_cast<QToolButton*>(watched); button && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            button->click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TabSheetGestionador::DBGrid5CellClick(const QString& fieldName)
{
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
    login.Procesando = true;
    if (rows_->text(field::estadoPlanilla) == kRegistrado) {
        showProcesando(true);
        CargarDatosDeCaja();
        CargarPlanilla();
    }
    // The row current now is the last one loaded when the list was reloaded.
    const QString ahora = rows_->text(field::estadoPlanilla);
    if (ahora == kProcesado || ahora == kVerificado)
        dialogs().message(u"Los datos de caja ya fueron procesados!!!"_s);
}

void TabSheetGestionador::anular()
{
    if (!dialogs().confirm(u"Esta seguro que desea anular!!!"_s))
        return;
    const QString estado = rows_->text(field::estadoPlanilla);
    if (estado == kProcesado || estado == kRegistrado)
        AnularPlanilla(rows_->text(field::idPlanilla), rows_->text(field::numeroPlanilla), estado);
    else
        dialogs().message(u"La planilla ya fue verificada NO puede anular. Gracias!!!"_s);
}

void TabSheetGestionador::cheque()
{
    ImprimirCheque(rows_->text(field::idPlanilla), rows_->text(field::estadoPlanilla));
}

void TabSheetGestionador::verificar()
{
    if (!dialogs().confirm(u"Esta seguro que desea verificar!!!"_s))
        return;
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
    WaitCursor wait;
    throwIfFailed(report::loadReportRows([] { return PostForm(u"/cargarPlanilla.php"_s, {}); },
                                         page.MemDatasetPlanilla(), planillaLoad()));
}

void CargarDatosDeCaja()
{
    TabSheetGestionador& page = payrollPage();
    const RowSet& rows = page.MemDatasetPlanilla();
    QStringList fields;
    for (const QString& name : {field::fechaInicialPlanilla, field::fechaFinalPlanilla, field::fechaInicioPlanillaDeCaja,
                                field::fechaFinPlanillaDeCaja, field::idPlanilla, field::numeroPlanilla, field::mes})
        fields << name + u'=' + rows.text(name);
    // The answer is not read; a failed post leaves the waiting label up.
    if (!showingOwnText([&] {
            PostForm(u"/cargarDatosDeCaja.php"_s, fields);
        }))
        return;
    page.showProcesando(false);
    dialogs().message(u"Los datos de caja fueron obtenidos sarisfactoriamente"_s);
}

void VerificarPlanilla(const QString& idPlanilla)
{
    showingOwnText([&] {
        PostForm(u"/verificarPlanilla.php"_s,
                 {u"idPlanilla="_s + idPlanilla, u"idUsuario="_s + QString::number(loginState().IdUsuario)});
    });
    CargarPlanilla();
}

void AnularPlanilla(const QString& idPlanilla, const QString&, const QString&)
{
    showingOwnText([&] {
        PostForm(u"/anularPlanilla.php"_s,
                 {u"idPlanilla="_s + idPlanilla, u"idUsuario="_s + QString::number(loginState().IdUsuario)});
    });
    CargarPlanilla();
}

bool ModificarBecario(const QString& id, const QString& nombreCompleto, const QString& ci,
                      const QString& cuenta)
{
    QByteArray answer;
    if (!showingOwnText([&] {
            answer = PostForm(u"/modificarBecario.php"_s, {u"id="_s + id, u"nombreCompleto="_s + nombreCompleto,
                                                           u"ci="_s + ci, u"cuenta="_s + cuenta});
        }))
        return false;
    return !refused(answer);
}
