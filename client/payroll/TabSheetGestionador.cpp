#include "payroll/TabSheetGestionador.h"
#include "ui_TabSheetGestionador.h"

#include "backend/FailureWays.h"
#include "cashier/TFormImprimirCheque.h"
#include "backend/LoadJsonRows.h"
#include "backend/PostForm.h"
#include "payroll/PayrollIcons.h"
#include "payroll/TFormRegistroPlanilla.h"
#include "report/Logo.h"
#include "rows/DataGrid.h"
#include "rows/RowSet.h"
#include "ui/Application.h"
#include "ui/Dialogs.h"
#include "ui/LoginState.h"
#include "ui/WaitCursor.h"

#include <QApplication>
#include <QHash>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QToolButton>

#include <exception>

using namespace Qt::StringLiterals;

namespace {

TabSheetGestionador* s_instance = nullptr;

const QString kRegistrado = u"REGISTRADO"_s;
const QString kProcesado = u"PROCESADO"_s;
const QString kVerificado = u"VERIFICADO"_s;

const QString kNoProcesada = u"La planilla no ha sido procesado. Por favor procesar primero. Gracias!!!"_s;

// The payroll columns: name and size in bytes, in the order of the service's members.
struct FieldSpec {
    const char* name;
    int size;
};
constexpr FieldSpec kFields[] = {
    {"idPlanilla", 50},
    {"numeroPlanilla", 50},
    {"estadoPlanilla", 50},
    {"descripcionPlanilla", 200},
    {"fechaInicioPlanillaDeCaja", 100},
    {"fechaFinPlanillaDeCaja", 100},
    {"fechaInicialPlanilla", 100},
    {"fechaFinalPlanilla", 100},
    {"mes", 20},
};

const KeyMap& planillaKeys()
{
    static const KeyMap keys = [] {
        KeyMap k;
        for (const FieldSpec& f : kFields)
            k.emplace_back(QString::fromLatin1(f.name), QString::fromLatin1(f.name));
        return k;
    }();
    return keys;
}

GridColumn dataColumn(const QString& field, const QString& title, int width, bool hidden = false)
{
    GridColumn c;
    c.field = field;
    c.title = title;
    c.width = width;
    c.hidden = hidden;
    return c;
}

GridColumn actionColumn(const QString& field, const QString& title, int width, int image)
{
    GridColumn c;
    c.field = field;
    c.title = title;
    c.width = width;
    c.icon = payrollIcon(image);
    return c;
}

// DBGrid5's columns in display order. The action columns are those whose operations the
// program has; the others take their places in this order as they arrive.
std::vector<GridColumn> planillaColumns()
{
    return {
        dataColumn(u"idPlanilla"_s, u"idPlanilla"_s, -1, true),
        dataColumn(u"numeroPlanilla"_s, u"Nro."_s, 50),
        // 80 pixels elide "REGISTRADO" and "VERIFICADO" in the fonts this program finds;
        // the state is what the user reads first, so it gets the room to show whole.
        dataColumn(u"estadoPlanilla"_s, u"Estado"_s, 90),
        dataColumn(u"descripcionPlanilla"_s, u"Descripción"_s, 200),
        dataColumn(u"mes"_s, u"Mes"_s, 90),
        dataColumn(u"fechaInicioPlanillaDeCaja"_s, u"Fec. Ini Caja"_s, 80),
        dataColumn(u"fechaFinPlanillaDeCaja"_s, u"Fec. Fin. Caja"_s, 80),
        dataColumn(u"fechaInicialPlanilla"_s, u"Fec. ini. Pla."_s, 80),
        dataColumn(u"fechaFinalPlanilla"_s, u"Fec. Fin. Pla."_s, 80),
        actionColumn(u"procesar"_s, u"Proc."_s, 36, PayrollImage::Procesar),
        actionColumn(u"cheque"_s, u"Cheq."_s, 36, PayrollImage::Cheque),
        actionColumn(u"verificar"_s, u"Veri."_s, 36, PayrollImage::Verificar),
        actionColumn(u"anular"_s, u"Anul."_s, 36, PayrollImage::Anular),
    };
}

// What a click on a column title explains; the other columns explain nothing.
const QHash<QString, QString>& columnHints()
{
    static const QHash<QString, QString> hints{
        {u"anular"_s, u"Permite anular una planilla"_s},
        {u"procesar"_s, u"Permite generar planilla "_s},
        {u"caja"_s, u"Permite imprimir reporte para Caja "_s},
        {u"verificar"_s, u"Permite concluir una planilla"_s},
        {u"cheque"_s, u"Permite imprimir cheques"_s},
        {u"planilla"_s, u"Permite imprimir reporte para Banco "_s},
        {u"lista"_s, u"Permite imprimir reporte para el comedor "_s},
        {u"parametrosTicket"_s, u"Permite generar ticket"_s},
        {u"imprimirTicket"_s, u"Permite imprimir reporte de ticket"_s},
        {u"imprimirDetalleMes"_s, u"Permite imprimir reporte General de los que pagaron valorados"_s},
    };
    return hints;
}

}  // namespace

TabSheetGestionador::TabSheetGestionador(QWidget* parent)
    : QWidget(parent), rows_(std::make_unique<RowSet>()), ui(new Ui::TabSheetGestionador)
{
    for (const FieldSpec& f : kFields)
        rows_->addTextColumn(QString::fromLatin1(f.name), f.size);
    rows_->setObjectName(u"MemDatasetPlanilla"_s);

    ui->setupUi(this);

    ui->ImageLogo->setPixmap(QPixmap::fromImage(report::logo()));
    ui->BitBtn5->setIcon(payrollIcon(PayrollImage::Planilla));
    ui->BitBtn3->setIcon(payrollIcon(PayrollImage::Volver));
    ui->ToolButton8->setIcon(payrollIcon(PayrollImage::NuevaPlanilla));
    // The holders page and the holiday calendar are not part of the program yet.
    ui->BitBtn8->setVisible(false);
    ui->BitBtn4->setVisible(false);

    ui->DBGrid5->setRowSet(rows_.get());
    ui->DBGrid5->setColumns(planillaColumns());
    ui->DBGrid5->setRowHeight(32);
    // The column widths are fixed; a narrow face lets the dates and descriptions fit them.
    QFont gridFont = ui->DBGrid5->font();
    gridFont.setFamilies({u"Arial"_s, u"Liberation Sans"_s});
    ui->DBGrid5->setFont(gridFont);
    ui->PageControl2->setCurrentWidget(ui->planillas);

    connect(ui->BitBtn5, &QToolButton::clicked, this, &TabSheetGestionador::BitBtn5Click);
    connect(ui->BitBtn3, &QToolButton::clicked, this, &TabSheetGestionador::volverClicked);
    connect(ui->ToolButton8, &QToolButton::clicked, this, &TabSheetGestionador::ToolButton8Click);
    connect(ui->DBGrid5, &DataGrid::cellClicked, this, &TabSheetGestionador::DBGrid5CellClick);
    connect(ui->DBGrid5, &DataGrid::titleClicked, this, &TabSheetGestionador::DBGrid5TitleClick);
    ui->DBGrid5->installEventFilter(this);
    for (QToolButton* button : {ui->BitBtn5, ui->BitBtn8, ui->BitBtn4, ui->BitBtn3, ui->ToolButton8})
        button->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, &TabSheetGestionador::onFocusChanged);

    s_instance = this;
}

TabSheetGestionador::~TabSheetGestionador()
{
    if (s_instance == this)
        s_instance = nullptr;
    delete ui;
}

TabSheetGestionador* TabSheetGestionador::instance() { return s_instance; }

RowSet& TabSheetGestionador::MemDatasetPlanilla() const { return *rows_; }
QLabel* TabSheetGestionador::LabelProcesando() const { return ui->LabelProcesando; }
QToolButton* TabSheetGestionador::BitBtn5() const { return ui->BitBtn5; }
QToolButton* TabSheetGestionador::BitBtn8() const { return ui->BitBtn8; }
QToolButton* TabSheetGestionador::BitBtn4() const { return ui->BitBtn4; }
QToolButton* TabSheetGestionador::BitBtn3() const { return ui->BitBtn3; }
QStackedWidget* TabSheetGestionador::PageControl2() const { return ui->PageControl2; }
QWidget* TabSheetGestionador::planillas() const { return ui->planillas; }
QFrame* TabSheetGestionador::ToolBar6() const { return ui->ToolBar6; }
QToolButton* TabSheetGestionador::ToolButton8() const { return ui->ToolButton8; }
DataGrid* TabSheetGestionador::DBGrid5() const { return ui->DBGrid5; }

void TabSheetGestionador::BitBtn5Click()
{
    ui->PageControl2->setCurrentWidget(ui->planillas);
}

void TabSheetGestionador::ToolButton8Click()
{
    TFormRegistroPlanilla* form = ensureFormRegistroPlanilla(window());
    form->IdUsuario = loginState().IdUsuario;
    form->EditNumeroPlanilla()->clear();
    form->EditDescripcionPlanilla()->clear();
    // Each opening starts at the first field, whichever field was left last time.
    form->EditNumeroPlanilla()->setFocus();
    dialogs().showModal(form);
}

// The keyboard focus entered the payroll page from elsewhere in the window: a new visit,
// so processing is allowed again, and the list is fetched afresh.
void TabSheetGestionador::PlanillasEnter()
{
    loginState().Procesando = false;
    CargarPlanilla();
}

bool TabSheetGestionador::insidePlanillas(const QWidget* w) const
{
    return w && (w == ui->planillas || ui->planillas->isAncestorOf(w));
}

// Only moves of the focus inside this page's own window count: a message box or a modal
// window that opens and closes over the page, or switching to another program, is not
// leaving the page.
void TabSheetGestionador::onFocusChanged(QWidget*, QWidget* now)
{
    if (!now || now->window() != window())
        return;
    const QPointer<QWidget> previous = lastFocus_;
    lastFocus_ = now;
    if (!insidePlanillas(now) || insidePlanillas(previous))
        return;
    // The focus change comes from inside the toolkit's own focus handling, which a thrown
    // failure must not unwind; the general error dialog reports it here instead.
    try {
        PlanillasEnter();
    } catch (const std::exception& e) {
        Application::reportFailure(QString::fromUtf8(e.what()));
    }
}

// Enter or Space on a cell of the grid does what a click on it does, so that every action
// of the list can be reached from the keyboard.
//
// Enter on a focused button of the page presses it, as Space does.
bool TabSheetGestionador::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (auto* button = qobject_cast<QToolButton*>(watched); button && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
        button->click();
        return true;
    }
    if (watched == ui->DBGrid5) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
            const QString field = ui->DBGrid5->selectedField();
            if (!field.isEmpty() && ui->DBGrid5->currentIndex().isValid()) {
                DBGrid5CellClick(field);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TabSheetGestionador::DBGrid5CellClick(const QString& fieldName)
{
    RowSet& rows = *rows_;
    const QString estado = rows.text(u"estadoPlanilla");

    if (fieldName == u"procesar") {
        LoginState& login = loginState();
        if (login.Procesando) {
            dialogs().message(u"La planilla ya se esta procesado!!!"_s);
            return;
        }
        login.Procesando = true;
        if (estado == kRegistrado) {
            ui->LabelProcesando->setText(u"La planilla se esta procesando, espere un momento por favor!!"_s);
            ui->LabelProcesando->setVisible(true);
            // Show the waiting text now: the post below blocks the event loop.
            if (QLayout* band = ui->PanelSuperior->layout())
                band->activate();
            ui->PanelSuperior->repaint();
            CargarDatosDeCaja();
            CargarPlanilla();
        }
        // The row current now is the last one loaded when the list was reloaded.
        const QString ahora = rows.text(u"estadoPlanilla");
        if (ahora == kProcesado || ahora == kVerificado)
            dialogs().message(u"Los datos de caja ya fueron procesados!!!"_s);
    }
    if (fieldName == u"anular") {
        if (!dialogs().confirm(u"Esta seguro que desea anular!!!"_s))
            return;
        if (estado == kProcesado || estado == kRegistrado)
            AnularPlanilla(rows.text(u"idPlanilla"), rows.text(u"numeroPlanilla"), estado);
        else
            dialogs().message(u"La planilla ya fue verificada NO puede anular. Gracias!!!"_s);
    }
    if (fieldName == u"cheque")
        ImprimirCheque(rows.text(u"idPlanilla"), estado);
    if (fieldName == u"verificar") {
        if (!dialogs().confirm(u"Esta seguro que desea verificar!!!"_s))
            return;
        if (estado == kProcesado)
            VerificarPlanilla(rows.text(u"idPlanilla"));
        else
            dialogs().message(kNoProcesada);
    }
}

void TabSheetGestionador::DBGrid5TitleClick(const QString& fieldName)
{
    const auto& hints = columnHints();
    if (auto it = hints.constFind(fieldName); it != hints.cend())
        dialogs().message(*it);
}

void CargarPlanilla()
{
    TabSheetGestionador* page = TabSheetGestionador::instance();
    if (!page)
        return;
    WaitCursor wait;
    const QByteArray answer = PostForm(u"/cargarPlanilla.php"_s, {});
    LoadOptions options;
    options.preCheck = LoadOptions::PreCheck::Negativo;
    options.clearing = LoadOptions::Clearing::WhenNotEmpty;
    LoadJsonRows(answer, page->MemDatasetPlanilla(), planillaKeys(), options);
}

void CargarDatosDeCaja()
{
    TabSheetGestionador* page = TabSheetGestionador::instance();
    if (!page)
        return;
    const RowSet& rows = page->MemDatasetPlanilla();
    QStringList fields;
    for (const char* name : {"fechaInicialPlanilla", "fechaFinalPlanilla", "fechaInicioPlanillaDeCaja",
                             "fechaFinPlanillaDeCaja", "idPlanilla", "numeroPlanilla", "mes"}) {
        const QString field = QString::fromLatin1(name);
        fields << field + u'=' + rows.text(field);
    }
    // The answer is not read; a failed post leaves the waiting label up.
    if (!showingOwnText([&] {
            WaitCursor wait;
            PostForm(u"/cargarDatosDeCaja.php"_s, fields);
        }))
        return;
    page->LabelProcesando()->setVisible(false);
    dialogs().message(u"Los datos de caja fueron obtenidos sarisfactoriamente"_s);
}

void VerificarPlanilla(const QString& idPlanilla)
{
    showingOwnText([&] {
        WaitCursor wait;
        PostForm(u"/verificarPlanilla.php"_s,
                 {u"idPlanilla="_s + idPlanilla, u"idUsuario="_s + QString::number(loginState().IdUsuario)});
    });
    CargarPlanilla();
}

void AnularPlanilla(const QString& idPlanilla, const QString&, const QString&)
{
    showingOwnText([&] {
        WaitCursor wait;
        PostForm(u"/anularPlanilla.php"_s,
                 {u"idPlanilla="_s + idPlanilla, u"idUsuario="_s + QString::number(loginState().IdUsuario)});
    });
    CargarPlanilla();
}
