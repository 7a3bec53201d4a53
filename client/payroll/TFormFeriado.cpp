#include "payroll/TFormFeriado.h"
#include "ui_TFormFeriado.h"

#include "backend/LoadJsonRows.h"
#include "backend/PostForm.h"
#include "payroll/TFormRegistroFeriado.h"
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

const KeyMap& feriadoKeys()
{
    static const KeyMap keys = sameNames({"idFeriado", "fechaFeriado", "descripcionFeriado", "estadoFeriado"});
    return keys;
}

} // namespace

TFormFeriado::TFormFeriado(QWidget* parent)
    : QDialog(parent), rows_(std::make_unique<RowSet>()), ui(new Ui::TFormFeriado)
{
    rows_->addTextColumn(field::idFeriado, 10);
    rows_->addTextColumn(field::fechaFeriado, 50);
    rows_->addTextColumn(field::descripcionFeriado, 200);
    rows_->addTextColumn(field::estadoFeriado, 50);
    rows_->keepWhole({field::idFeriado, field::estadoFeriado});
    rows_->setObjectName(u"MemDataset1"_s);

    ui->setupUi(this);
    ui->ToolButton1->setIcon(programIcon(Image::NuevaPlanilla));
    ui->ToolButton2->setIcon(programIcon(Image::Volver));

    // "Verificar" only shows its picture; a click on it, as on any cell, reloads the list.
    actions_ = GridActions({
        dataColumn(field::idFeriado, u"idFeriado"_s, -1, true),
        dataColumn(field::fechaFeriado, u"Día Feriado"_s, 100),
        nameColumn(field::descripcionFeriado, u"Descripción"_s, 400),
        actionColumn(u"eliminar"_s, u"Anular"_s, -1, programIcon(Image::Anular), QString(),
                     [this] { AnularFeriado(rows_->text(field::idFeriado), rows_->text(field::estadoFeriado)); }),
        actionColumn(u"verificar"_s, u"Verificar"_s, -1, programIcon(Image::Verificar), QString(), [] {}),
        dataColumn(field::estadoFeriado, u"Estado"_s, 100),
    });
    ui->DBGrid1->setRowSet(rows_.get());
    ui->DBGrid1->setColumns(actions_.columns());
    ui->DBGrid1->setRowHeight(32);
    ui->DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);

    connectHandler(ui->DBGrid1, &DataGrid::cellClicked, this, [this](const QString& field) { DBGrid1CellClick(field); });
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
    CargarDiasFeriados();
}

void TFormFeriado::ToolButton2Click()
{
    accept();
}

void TFormFeriado::DBGrid1CellClick(const QString& fieldName)
{
    actions_.cellClicked(fieldName);
    // Whatever the cell, also after Cancelar or a refusal.
    CargarDiasFeriados();
}

TFormFeriado& FormFeriado()
{
    return windowRegistry().instance<TFormFeriado>();
}

void MostrarCalendarioFeriados()
{
    CargarDiasFeriados();
    TFormFeriado& form = FormFeriado();
    form.IdUsuario = loginState().IdUsuario;
    dialogs().showModal(&form);
}

void CargarDiasFeriados()
{
    TFormFeriado& form = FormFeriado();
    WaitCursor wait;
    const QByteArray answer = PostForm(u"/cargarDiasFeriados.php"_s, {});
    LoadOptions options;
    options.preCheck = LoadOptions::PreCheck::Negativo;
    options.clearing = LoadOptions::Clearing::WhenNotEmpty;
    LoadJsonRows(answer, form.MemDataset1(), feriadoKeys(), options);
}

void AnularFeriado(const QString& idFeriado, const QString& estadoFeriado)
{
    if (!dialogs().confirm(u"Esta seguro que desea eliminar!!!"_s))
        return;
    if (estadoFeriado == u"REGISTRADO") {
        showingOwnText([&] {
            PostForm(u"/anularDiasFeriados.php"_s,
                     {u"idDiasFeriados="_s + idFeriado, u"idUsuario="_s + QString::number(FormFeriado().IdUsuario)});
        });
        CargarDiasFeriados();
    } else if (estadoFeriado == u"PROCESADO") {
        dialogs().message(u"La planilla no se puede anular. Ya se encuentra VERIFICADO"_s);
    }
}
