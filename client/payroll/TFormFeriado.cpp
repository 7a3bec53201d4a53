/*
 * Implements the holiday list dialog. The registry holds one TFormFeriado, whose row set
 * CargarDiasFeriados fills from /cargarDiasFeriados.php. The new-holiday button and the grid's
 * Anular column call back into the free functions, and those functions reload the list after each
 * change. MostrarCalendarioFeriados loads the list first and stores the logged-in user's id on the
 * form; AnularFeriado later posts that id with each annulment.
 */
#include "payroll/TFormFeriado.h"
#include "ui_TFormFeriado.h"

#include "backend/PostForm.h"
#include "payroll/TFormRegistroFeriado.h"
#include "report/loader/ListLoad.h"
#include "rows/DataGrid.h"
#include "rows/RowSet.h"
#include "ui/Dialogs.h"
#include "ui/FailureWays.h"
#include "ui/Guard.h"
#include "ui/Icons.h"
#include "ui/LoginState.h"
#include "ui/WaitCursor.h"
#include "ui/WindowRegistry.h"

#include <QCursor>  // WaitCursor needs the complete type
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

namespace field {
const QString idFeriado = u"idFeriado"_s;
const QString fechaFeriado = u"fechaFeriado"_s;
const QString descripcionFeriado = u"descripcionFeriado"_s;
const QString estadoFeriado = u"estadoFeriado"_s;
} // namespace field

// The list answer: the members named as the columns; "negativo" and "[]" keep the rows shown.
const report::LoadRules& feriadoLoad()
{
    // Built on the first call and reused by every later load.
    static const report::LoadRules rules = [] {
        report::LoadRules r;
        r.keys = sameNames({"idFeriado", "fechaFeriado", "descripcionFeriado", "estadoFeriado"});
        r.options.preCheck = LoadOptions::PreCheck::Negativo;
        r.options.clearing = LoadOptions::Clearing::WhenNotEmpty;
        return r;
    }();
    return rules;
}

} // namespace

TFormFeriado::TFormFeriado(QWidget* parent)
    : QDialog(parent), rows_(std::make_unique<RowSet>()), ui(new Ui::TFormFeriado)
{
    rows_->addTextColumns(
        {{field::idFeriado, 10}, {field::fechaFeriado, 50}, {field::descripcionFeriado, 200}, {field::estadoFeriado, 50}});
    rows_->keepWhole({field::idFeriado, field::estadoFeriado});
    rows_->setObjectName(u"MemDataset1"_s);

    ui->setupUi(this);
    ui->ToolButton1->setIcon(programIcon(Image::NuevaPlanilla));
    ui->ToolButton2->setIcon(programIcon(Image::Volver));

    // "Verificar" only shows its picture. A click on any cell, also after Cancelar or a
    // refusal, reloads the list.
    actions_ = GridActions(
        {
            dataColumn(field::idFeriado, u"idFeriado"_s, -1, true),
            dataColumn(field::fechaFeriado, u"Día Feriado"_s, 100),
            nameColumn(field::descripcionFeriado, u"Descripción"_s, 400),
            actionColumn(u"eliminar"_s, u"Anular"_s, -1, programIcon(Image::Anular), QString(),
                         [this] { AnularFeriado(rows_->text(field::idFeriado), rows_->text(field::estadoFeriado)); }),
            pictureColumn(u"verificar"_s, u"Verificar"_s, -1, programIcon(Image::Verificar)),
            dataColumn(field::estadoFeriado, u"Estado"_s, 100),
        },
        [] { CargarDiasFeriados(); });
    // The grid only points at the row set; rows_ belongs to the form and lives as long as the
    // form.
    ui->DBGrid1->setRowSet(rows_.get());
    actions_.attach(ui->DBGrid1, this);
    ui->DBGrid1->setRowHeight(32);
    // Cells cannot be edited, so a click goes only to the action columns.
    ui->DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);

    connectHandler(ui->ToolButton1, &QToolButton::clicked, this, &TFormFeriado::ToolButton1Click);
    connectHandler(ui->ToolButton2, &QToolButton::clicked, this, &TFormFeriado::ToolButton2Click);
}

TFormFeriado::~TFormFeriado()
{
    delete ui;
}

RowSet& TFormFeriado::MemDataset1() const { return *rows_; }

void TFormFeriado::ToolButton1Click()
{
    TFormRegistroFeriado& form = FormRegistroFeriado();
    form.prepareForNew();
    dialogs().showModal(&form);
    // Reloads after the modal closes, whatever the user did in the registration form.
    CargarDiasFeriados();
}

void TFormFeriado::ToolButton2Click()
{
    // Closes the modal dialog that MostrarCalendarioFeriados opened.
    accept();
}

void TFormFeriado::DBGrid1CellClick(const QString& fieldName)
{
    actions_.cellClicked(fieldName);
}

TFormFeriado& FormFeriado()
{
    return windowRegistry().instance<TFormFeriado>();
}

void MostrarCalendarioFeriados()
{
    // The list loads before the form is fetched for display, so the dialog first appears with the
    // current rows.
    CargarDiasFeriados();
    TFormFeriado& form = FormFeriado();
    // Stored on the form for AnularFeriado, which posts it as idUsuario.
    form.IdUsuario = loginState().IdUsuario;
    dialogs().showModal(&form);
}

void CargarDiasFeriados()
{
    TFormFeriado& form = FormFeriado();
    // The wait cursor lasts until the function returns, so it covers both the request and the
    // fill.
    WaitCursor wait;
    throwIfFailed(report::loadReportRows([] { return PostForm(u"/cargarDiasFeriados.php"_s, {}); },
                                         form.MemDataset1(), feriadoLoad()));
}

void AnularFeriado(const QString& idFeriado, const QString& estadoFeriado)
{
    if (!dialogs().confirm(u"Esta seguro que desea eliminar!!!"_s))
        return;
    // Only a REGISTRADO holiday is posted for annulment. A PROCESADO one gets a message, and any
    // other state does nothing after the confirmation.
    if (estadoFeriado == u"REGISTRADO") {
        // Wrapped in showingOwnText, so a failed post is shown by its own text.
        showingOwnText([&] {
            PostForm(u"/anularDiasFeriados.php"_s,
                     {u"idDiasFeriados="_s + idFeriado, u"idUsuario="_s + QString::number(FormFeriado().IdUsuario)});
        });
        CargarDiasFeriados();
    } else if (estadoFeriado == u"PROCESADO") {
        dialogs().message(u"La planilla no se puede anular. Ya se encuentra VERIFICADO"_s);
    }
}
