/*
 * Holds the role list in MemDataset1 and lets a new role be posted from Edit1. The same window
 * also serves as a picker: pickForUser stores the target user in grantTo_, reveals the Seleccionar
 * column and shows the dialog modally. A scope guard undoes both when the modal wait ends.
 * seleccionar posts the current role for grantTo_ and closes the dialog. The list reloads on each
 * showing and after each save through CargarDetalleRol.
 */
#include "admin/TFormDetalleRol.h"
#include "ui_TFormDetalleRol.h"

#include "ui/EditRule.h"
#include "admin/ListLoad.h"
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
#include <QScopeGuard>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

namespace field {
const QString idRol = u"idRol"_s;
const QString descripcionRol = u"descripcionRol"_s;
} // namespace field

// This is the picker column's field name. It is shared by the grid setup and by showPicker, which
// finds the column by it.
const QString kSeleccionar = u"seleccionar"_s;

// The service calls the role's name "rol".
const report::LoadRules& roleLoad()
{
    static const report::LoadRules rules = [] {
        report::LoadRules s;
        // Each pair is the answer key first and the column second.
        s.keys = {{u"rol"_s, field::descripcionRol}, {u"idRol"_s, field::idRol}};
        s.options.clearing = LoadOptions::Clearing::Always;
        return s;
    }();
    return rules;
}

} // namespace

TFormDetalleRol::TFormDetalleRol(QWidget* parent) : QDialog(parent), ui(new Ui::TFormDetalleRol)
{
    MemDataset1.setObjectName(u"MemDataset1"_s);
    MemDataset1.addIntegerColumn(field::idRol);
    // The service keeps a role's description whole up to 200 characters (4 bytes each at most).
    MemDataset1.addTextColumn(field::descripcionRol, 200 * 4);

    ui->setupUi(this);
    // The limit of 200 matches the column's 200 characters, so a typed name is stored whole.
    applyEditRule(ui->Edit1, EditRule::Kind::UpperCase, 200);
    ui->ToolButton1->setIcon(programIcon(Image::Insertar));
    ui->ToolButton2->setIcon(programIcon(Image::Volver));
    look::styleButton(ui->Button1, "primary");
    // Enter in a box presses "Grabar"; Enter on a focused "Cancelar" presses that one.
    ui->Button1->setDefault(true);
    look::styleButton(ui->Button2, "danger");
    look::applyFocusRing(this);

    GridAction eliminar = dataColumn(u"eliminar"_s, u"Eliminar"_s, -1);
    eliminar.icon = programIcon(Image::Anular);   // painted; a click on it does nothing
    // The Seleccionar lambda captures this; seleccionar itself ignores clicks made outside a pick.
    actions_ = GridActions({
        dataColumn(field::idRol, u"idRol"_s, -1),
        nameColumn(field::descripcionRol, u"Rol"_s, -1),
        actionColumn(kSeleccionar, u"Seleccionar"_s, 85, programIcon(Image::Verificar), {},
                     [this] { seleccionar(); }),
        eliminar,
    });
    ui->DBGrid1->setRowSet(&MemDataset1);
    actions_.attach(ui->DBGrid1, this);
    ui->DBGrid1->setRowHeight(32);
    ui->DBGrid1->setAlternatingRowColors(true);
    // The window starts as the plain list; only pickForUser reveals the picker column.
    showPicker(false);

    connectHandler(ui->ToolButton1, &QToolButton::clicked, this, &TFormDetalleRol::ToolButton1Click);
    connectHandler(ui->ToolButton2, &QToolButton::clicked, this, &TFormDetalleRol::ToolButton2Click);
    connectHandler(ui->Button1, &QPushButton::clicked, this, &TFormDetalleRol::Button1Click);
    connectHandler(ui->Button2, &QPushButton::clicked, this, &TFormDetalleRol::Button2Click);

    // The entry stays locked until ToolButton1 is pressed, and it is locked again on each showing
    // before the list reloads.
    ui->Edit1->setEnabled(false);
    ui->Button1->setEnabled(false);
    onEachShowing(this, [this] {
        ui->Edit1->setEnabled(false);
        ui->Button1->setEnabled(false);
        CargarDetalleRol();
    });
}

TFormDetalleRol::~TFormDetalleRol()
{
    delete ui;
}

void TFormDetalleRol::ToolButton1Click()
{
    ui->Edit1->setEnabled(true);
    ui->Button1->setEnabled(true);
    // Clearing here means a new role never starts from text left by an earlier entry.
    ui->Edit1->clear();
    ui->Edit1->setFocus();
}

void TFormDetalleRol::ToolButton2Click()
{
    reject();
}

void TFormDetalleRol::Button1Click()
{
    QByteArray answer;
    // The success message needs a post that did not fail and an answer that refused does not flag.
    // The box is cleared and locked and the list reloaded in every case, so a refused name must be
    // typed again.
    const bool posted = showingOwnText([&] {
        answer = PostForm(u"/grabarRolNuevo.php"_s, {u"descripcionRol="_s + ui->Edit1->text()});
    });
    if (posted && !refused(answer))
        dialogs().message(u"Los datos se procesaron exitosamente"_s);
    ui->Edit1->clear();
    ui->Edit1->setEnabled(false);
    ui->Button1->setEnabled(false);
    CargarDetalleRol();
}

void TFormDetalleRol::Button2Click()
{
    ui->Edit1->setEnabled(false);
    ui->Button1->setEnabled(false);
    ui->Edit1->clear();
}

void TFormDetalleRol::DBGrid1CellClick(const QString& fieldName)
{
    actions_.cellClicked(fieldName);
}

// "Seleccionar" is a column of the picker only.
void TFormDetalleRol::showPicker(bool shown)
{
    // columns holds a copy of the action list's columns. Only Seleccionar's hidden flag is changed
    // before the copy is handed to the grid.
    std::vector<GridColumn> columns = actions_.columns();
    for (GridColumn& column : columns)
        if (column.field == kSeleccionar)
            column.hidden = !shown;
    ui->DBGrid1->setColumns(std::move(columns));
}

void TFormDetalleRol::pickForUser(qint64 idUsuario)
{
    // grantTo_ must be set before the dialog opens, because seleccionar reads it during the modal
    // wait.
    grantTo_ = idUsuario;
    showPicker(true);
    // Whatever ends the modal wait, the window stops granting to this user.
    const auto plainListAgain = qScopeGuard([this] {
        grantTo_.reset();
        showPicker(false);
    });
    // showModal returns when the dialog closes. The guard's lambda runs at scope exit, even if
    // showModal throws.
    dialogs().showModal(this);
}

// Adds the current role to the user the picker was opened for, after a question; the picker
// then closes. Outside a pick there is no one to grant to and nothing happens.
void TFormDetalleRol::seleccionar()
{
    if (!grantTo_)
        return;
    // Declining the question posts nothing but still closes the picker as Accepted, because done
    // runs in either branch. The insert's answer is not read.
    if (dialogs().confirm(u"Esta seguro que desea adicionar esté rol!!!"_s)) {
        // This is idRol of the current row, sent as text.
        const QString rol = MemDataset1.text(field::idRol);
        showingOwnText([&] {
            PostForm(u"/insertarRolParaUsuario.php"_s, {u"idUsuario="_s + QString::number(*grantTo_), u"idRol="_s + rol});
        });
    }
    done(QDialog::Accepted);
}

TFormDetalleRol& FormDetalleRol()
{
    return windowRegistry().instance<TFormDetalleRol>();
}

void CargarDetalleRol()
{
    TFormDetalleRol& window = FormDetalleRol();
    showingOwnText([&] {
        const QByteArray answer = PostForm(u"/detalleRol.php"_s, {});
        if (isNegativo(answer) || isEmptyAnswer(answer))
            return;
        // throwIfFailed turns a failed load into an exception, so showingOwnText reports it the
        // same way as a failed post.
        throwIfFailed(report::loadReportRows(answer, window.MemDataset1, roleLoad()));
    });
}
