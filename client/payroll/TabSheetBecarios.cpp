#include "payroll/TabSheetBecarios.h"
#include "ui_TabSheetBecarios.h"

#include "backend/PostForm.h"
#include "folders/TFormBuscarFacultadTipoGestion.h"
#include "payroll/RLReportBecarios.h"
#include "payroll/TabSheetGestionador.h"
#include "rows/DataGrid.h"
#include "rows/RowSet.h"
#include "ui/Dialogs.h"
#include "ui/FailureWays.h"
#include "ui/Guard.h"
#include "ui/Icons.h"

#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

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

}  // namespace

TabSheetBecarios::TabSheetBecarios(QWidget* parent)
    : QWidget(parent), becarios_(std::make_unique<RowSet>()), ui(new Ui::TabSheetBecarios)
{
    becarios_->addTextColumns(kBecarioFields);
    becarios_->keepWhole({becario::ci, becario::kem, becario::id, becario::celular, becario::telefono, becario::cuenta,
                          becario::gestion});
    becarios_->setObjectName(u"MemDatasetBecarios"_s);

    ui->setupUi(this);

    ui->ToolButton5->setIcon(programIcon(Image::Buscar));
    ui->ToolButton6->setIcon(programIcon(Image::Imprimir));
    // The holders search: the faculty, type and year window in its holders mode fills
    // this page's holder rows.
    connectHandler(ui->ToolButton5, &QToolButton::clicked, this, &TabSheetBecarios::ToolButton5Click);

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

    connectHandler(ui->ToolButton6, &QToolButton::clicked, this, &TabSheetBecarios::ToolButton6Click);
    connectHandler(ui->Button4, &QPushButton::clicked, this, &TabSheetBecarios::Button4Click);
    // Enter in the filter box filters, as "Filtrar" does.
    connectHandler(ui->Edit14, &QLineEdit::returnPressed, this, &TabSheetBecarios::Button4Click);
    connectHandler(ui->Button5, &QPushButton::clicked, this, &TabSheetBecarios::Button5Click);
    connectHandler(ui->Button6, &QPushButton::clicked, this, &TabSheetBecarios::Button6Click);
}

TabSheetBecarios::~TabSheetBecarios()
{
    delete ui;
}

RowSet& TabSheetBecarios::MemDatasetBecarios() const { return *becarios_; }

void TabSheetBecarios::ToolButton5Click()
{
    TFormBuscarFacultadTipoGestion& search = FormBuscarFacultadTipoGestion();
    search.setHoldersTarget(becarios_.get());
    search.prepareSearch(2);
    dialogs().showModal(&search);
}

void TabSheetBecarios::ToolButton6Click()
{
    ImprimirBecarios(*becarios_);
}

// "Filtrar": the text is looked for, letter case as typed, in the grid's selected column.
void TabSheetBecarios::Button4Click()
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

void TabSheetBecarios::DBGrid4CellClick(const QString& fieldName)
{
    becarioActions_.cellClicked(fieldName);
}

void TabSheetBecarios::abrirEdicion()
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

void TabSheetBecarios::cerrarEdicion()
{
    filaEditada_ = -1;
    idEditado_.clear();
    ui->DBEdit2->setReadOnly(true);
    ui->DBEdit3->setReadOnly(true);
    ui->Button5->setEnabled(false);
    ui->Button6->setEnabled(false);
    mostrarBecario();
}

void TabSheetBecarios::mostrarBecario()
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
void TabSheetBecarios::Button5Click()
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
void TabSheetBecarios::Button6Click()
{
    cerrarEdicion();
}

TabSheetBecarios& holdersPage()
{
    return payrollPage().holders();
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
