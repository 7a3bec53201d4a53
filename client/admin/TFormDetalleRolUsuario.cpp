/*
 * Lists the role assignments of the user current in FormDetalleUsuario, loading them into
 * MemDataset1 on each showing and after every change. The Eliminar and Reactivar columns post the
 * current row's idRol, which holds idUsuarioRol, and then reload. ToolButton1 refreshes the role
 * window's list, opens it as a picker for the same user and reloads this list once the picker
 * closes. The list is emptied whenever no user is current or the load does not succeed.
 */
#include "admin/TFormDetalleRolUsuario.h"
#include "ui_TFormDetalleRolUsuario.h"

#include "report/loader/ListLoad.h"
#include "admin/TFormDetalleRol.h"
#include "admin/TFormDetalleUsuario.h"
#include "backend/Answers.h"
#include "backend/PostForm.h"
#include "rows/DataGrid.h"
#include "ui/Dialogs.h"
#include "ui/FailureWays.h"
#include "ui/Guard.h"
#include "ui/Icons.h"
#include "ui/Look.h"
#include "ui/Showing.h"
#include "ui/WindowRegistry.h"

#include <QAbstractItemView>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

namespace field {
const QString idRol = u"idRol"_s;
const QString rol = u"rol"_s;
const QString estado = u"estado"_s;
} // namespace field

// idRol takes the assignment's id, never the role's.
const report::LoadRules& assignmentLoad()
{
    static const report::LoadRules rules = [] {
        report::LoadRules s;
        // For example, {"rol":"CAJA","idUsuarioRol":5,"estado":"ACTIVO"} fills rol with "CAJA",
        // idRol with 5 and estado with "ACTIVO".
        s.keys = {{u"rol"_s, field::rol}, {u"idUsuarioRol"_s, field::idRol}, {u"estado"_s, field::estado}};
        s.options.clearing = LoadOptions::Clearing::Always;
        return s;
    }();
    return rules;
}

} // namespace

TFormDetalleRolUsuario::TFormDetalleRolUsuario(QWidget* parent)
    : QDialog(parent), ui(new Ui::TFormDetalleRolUsuario)
{
    MemDataset1.setObjectName(u"MemDataset1"_s);
    MemDataset1.addIntegerColumn(field::idRol);
    // The role's whole description: up to 200 characters of 4 bytes at most.
    MemDataset1.addTextColumn(field::rol, 200 * 4);
    MemDataset1.addTextColumn(field::estado, 50);
    MemDataset1.keepWhole({field::estado});

    ui->setupUi(this);
    // A single, fixed border.
    setWindowFlags(windowFlags() | Qt::MSWindowsFixedSizeDialogHint);
    // setFixedSize takes the size left by setupUi, so the window cannot be resized.
    setFixedSize(size());
    ui->ToolButton1->setIcon(programIcon(Image::Insertar));
    ui->ToolButton2->setIcon(programIcon(Image::Volver));
    look::applyFocusRing(this);

    actions_ = GridActions({
        dataColumn(field::idRol, u"idRol"_s, -1),
        nameColumn(field::rol, u"Rol"_s, -1),
        dataColumn(field::estado, u"estado"_s, 50),
        actionColumn(u"eliminar"_s, u"Eliminar"_s, -1, programIcon(Image::Anular), {}, [this] { eliminar(); }),
        actionColumn(u"reactivar"_s, u"Reativar"_s, -1, programIcon(Image::Verificar), {}, [this] { reactivar(); }),
    });
    ui->DBGrid1->setRowSet(&MemDataset1);
    actions_.attach(ui->DBGrid1, this);
    ui->DBGrid1->setRowHeight(32);

    connectHandler(ui->ToolButton1, &QToolButton::clicked, this, &TFormDetalleRolUsuario::ToolButton1Click);
    connectHandler(ui->ToolButton2, &QToolButton::clicked, this, &TFormDetalleRolUsuario::ToolButton2Click);

    // Each showing loads for whichever user is current in the user window at that moment.
    onEachShowing(this, [] { CargarDetalleRolUsuario(); });
}

TFormDetalleRolUsuario::~TFormDetalleRolUsuario()
{
    delete ui;
}

// The picker grants to the user whose roles this window shows, and to no one once it closes.
void TFormDetalleRolUsuario::ToolButton1Click()
{
    const std::optional<qint64> usuario = FormDetalleUsuario().selectedIdUsuario();
    if (!usuario)
        return;
    // The role list is refreshed before the picker opens. pickForUser blocks until the picker
    // closes, and only then is this list reloaded, so a role just granted shows up.
    CargarDetalleRol();
    FormDetalleRol().pickForUser(*usuario);
    CargarDetalleRolUsuario();
}

void TFormDetalleRolUsuario::ToolButton2Click()
{
    reject();
}

void TFormDetalleRolUsuario::DBGrid1CellClick(const QString& fieldName)
{
    actions_.cellClicked(fieldName);
}

void TFormDetalleRolUsuario::eliminar()
{
    // idRol holds the assignment id here, read from the current row before the post.
    const QString id = MemDataset1.text(field::idRol);
    showingOwnText([&] {
        // isEliminado decides whether the answer confirms the withdrawal; any other answer stays
        // silent, and the list is reloaded regardless.
        if (isEliminado(PostForm(u"/anularAsignacionRol.php"_s, {u"idUsuarioRol="_s + id})))
            dialogs().message(u"El registro seleccionado fue eliminado exitosamente!!!!!!!!"_s);
    });
    CargarDetalleRolUsuario();
}

void TFormDetalleRolUsuario::reactivar()
{
    const QString id = MemDataset1.text(field::idRol);
    // The reactivation answer is not checked; the reload shows the new state.
    showingOwnText([&] { PostForm(u"/reactivarAsignacionRol.php"_s, {u"idUsuarioRol="_s + id}); });
    CargarDetalleRolUsuario();
}

TFormDetalleRolUsuario& FormDetalleRolUsuario()
{
    return windowRegistry().instance<TFormDetalleRolUsuario>();
}

void CargarDetalleRolUsuario()
{
    RowSet& rows = FormDetalleRolUsuario().MemDataset1;
    const std::optional<qint64> usuario = FormDetalleUsuario().selectedIdUsuario();
    if (!usuario) {
        rows.clear();
        return;
    }
    const bool loaded = showingOwnText([&] {
        const QByteArray answer = PostForm(u"/detalleRolUsuario.php"_s, {u"idUsuario="_s + QString::number(*usuario)});
        if (isNegativo(answer) || isEmptyAnswer(answer)) {
            rows.clear();
            return;
        }
        throwIfFailed(report::loadReportRows(answer, rows, assignmentLoad()));
    });
    // loaded is false when the post or throwIfFailed failed. The rows are emptied then too, so
    // every way out except a good load leaves the list empty.
    if (!loaded)
        rows.clear();
}
