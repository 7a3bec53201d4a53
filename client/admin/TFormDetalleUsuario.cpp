/*
 * Manages the user accounts list: MemDataset1 is loaded from the service on each showing and after
 * each command, and Edit1 to Edit6 serve both a new user and a change. Estado records which one is
 * open: ToolButton1 sets 1 for insertion, modificar sets 2 and stores the row's id in
 * modificando_, and Button1Click posts accordingly. The grid's action columns modify the current
 * row, withdraw it, or open the assignments window for it. That window and the role picker read
 * the current user back through selectedIdUsuario.
 */
#include "admin/TFormDetalleUsuario.h"
#include "ui_TFormDetalleUsuario.h"

#include "ui/EditRule.h"
#include "admin/ListLoad.h"
#include "admin/TFormDetalleRolUsuario.h"
#include "backend/Answers.h"
#include "backend/PostForm.h"
#include "report/loader/ReportLoader.h"
#include "rows/DataGrid.h"
#include "ui/Dialogs.h"
#include "ui/FailureWays.h"
#include "ui/Guard.h"
#include "ui/Icons.h"
#include "ui/Look.h"
#include "ui/Showing.h"
#include "ui/WindowRegistry.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// Only rows whose estado equals this exactly can be modified, withdrawn or given roles.
const QString kActivo = u"ACTIVO"_s;
const QString kProcesado = u"Los datos se procesaron exitosamente"_s;

namespace field {
const QString idUsuario = u"idUsuario"_s;
const QString nombreCompletoUsuario = u"nombreCompletoUsuario"_s;
const QString ciUsuario = u"ciUsuario"_s;
const QString celularUsuario = u"celularUsuario"_s;
const QString correoElectronicoUsuario = u"correoElectronicoUsuario"_s;
const QString nombreUsuario = u"nombreUsuario"_s;
const QString estado = u"estado"_s;
} // namespace field

// The text columns hold whatever their entry boxes allow, in UTF-8 bytes (four per
// character at most), so a value copied back into a box for a change is never cut.
struct TextColumn {
    // This refers to one of the field constants above, so each character count stays tied to its
    // column's name.
    const QString& name;
    int characters;
};
// For example, celularUsuario allows 8 characters, so its column gets 8 * 4 = 32 bytes.
const TextColumn kTextColumns[] = {
    {field::nombreCompletoUsuario, 200}, {field::ciUsuario, 20},   {field::celularUsuario, 8},
    {field::correoElectronicoUsuario, 100}, {field::nombreUsuario, 30}, {field::estado, 50},
};

// The password is in no pair: the list never keeps it.
const report::LoadRules& userLoad()
{
    static const report::LoadRules rules = [] {
        report::LoadRules s;
        // idUsuario comes first, then each text column under its own name; here the keys and
        // column names are the same strings.
        s.keys.emplace_back(field::idUsuario, field::idUsuario);
        for (const TextColumn& c : kTextColumns)
            s.keys.emplace_back(c.name, c.name);
        s.options.preCheck = LoadOptions::PreCheck::None;
        s.options.clearing = LoadOptions::Clearing::WhenNotEmpty;
        return s;
    }();
    return rules;
}

} // namespace

TFormDetalleUsuario::TFormDetalleUsuario(QWidget* parent) : QDialog(parent), ui(new Ui::TFormDetalleUsuario)
{
    MemDataset1.setObjectName(u"MemDataset1"_s);
    MemDataset1.addIntegerColumn(field::idUsuario);
    for (const TextColumn& c : kTextColumns)
        MemDataset1.addTextColumn(c.name, c.characters * 4);
    MemDataset1.keepWhole({field::ciUsuario, field::celularUsuario, field::nombreUsuario, field::estado});

    ui->setupUi(this);
    // These limits match kTextColumns for the five listed fields. Edit6 is the password, which has
    // no column.
    applyEditRule(ui->Edit1, EditRule::Kind::UpperCase, 200);
    applyEditRule(ui->Edit2, EditRule::Kind::Digits, 20);
    applyEditRule(ui->Edit3, EditRule::Kind::Digits, 8);
    applyEditRule(ui->Edit4, EditRule::Kind::Plain, 100);
    applyEditRule(ui->Edit5, EditRule::Kind::Plain, 30);
    applyEditRule(ui->Edit6, EditRule::Kind::Plain, 30);
    // The password is masked, and the program style is set on this box alone.
    ui->Edit6->setEchoMode(QLineEdit::Password);
    ui->Edit6->setStyle(look::programStyle(this));
    // Every QLineEdit child gets the borderless look, not just the six named ones.
    for (QLineEdit* edit : findChildren<QLineEdit*>())
        look::borderlessBox(edit);
    ui->ToolButton1->setIcon(programIcon(Image::Insertar));
    ui->ToolButton3->setIcon(programIcon(Image::Volver));
    look::styleButton(ui->Button1, "primary");
    // Enter in a box presses "Grabar"; Enter on a focused "Cancelar" presses that one.
    ui->Button1->setDefault(true);
    look::styleButton(ui->Button2, "danger");
    look::applyFocusRing(this);

    actions_ = GridActions({
        dataColumn(field::idUsuario, u"Codigo"_s, -1, true),
        nameColumn(field::nombreCompletoUsuario, u"Nombre Completo"_s, 200),
        dataColumn(field::ciUsuario, u"CI"_s, 80),
        dataColumn(field::celularUsuario, u"Celular"_s, -1),
        nameColumn(field::correoElectronicoUsuario, u"Correo Electronico"_s, 180),
        dataColumn(field::nombreUsuario, u"Nombre Usuario"_s, -1),
        dataColumn(field::estado, u"Estado"_s, 80),
        actionColumn(u"modificar"_s, u"Modificar"_s, -1, programIcon(Image::Editar), {}, [this] { modificar(); }),
        actionColumn(u"eliminar"_s, u"Anular"_s, -1, programIcon(Image::Anular), {}, [this] { anular(); }),
        actionColumn(u"rol"_s, u"Roles"_s, -1, programIcon(Image::Becario), {}, [this] { roles(); }),
    });
    ui->DBGrid1->setRowSet(&MemDataset1);
    actions_.attach(ui->DBGrid1, this);
    ui->DBGrid1->setRowHeight(32);
    // Whole rows are selected, matching the actions, which all work on the current row.
    ui->DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ui->DBGrid1->setAlternatingRowColors(true);

    connectHandler(ui->ToolButton1, &QToolButton::clicked, this, &TFormDetalleUsuario::ToolButton1Click);
    connectHandler(ui->ToolButton3, &QToolButton::clicked, this, &TFormDetalleUsuario::ToolButton3Click);
    connectHandler(ui->Button1, &QPushButton::clicked, this, &TFormDetalleUsuario::Button1Click);
    connectHandler(ui->Button2, &QPushButton::clicked, this, &TFormDetalleUsuario::Button2Click);

    // With both flags false, nothing can be typed or pressed until a command opens the entry.
    setEntryEnabled(false, false);
    onEachShowing(this, [this] {
        CargarDetalleUsuario();
        setEntryEnabled(false, false);
    });
}

TFormDetalleUsuario::~TFormDetalleUsuario()
{
    delete ui;
}

std::optional<qint64> TFormDetalleUsuario::selectedIdUsuario() const
{
    // A negative current row means none is selected. Callers then do nothing, except the
    // assignment list, which empties itself.
    const int row = MemDataset1.currentRow();
    if (row < 0)
        return std::nullopt;
    return MemDataset1.integer(row, MemDataset1.columnIndex(field::idUsuario));
}

// All six boxes are cleared and only Cancelar is disabled; Grabar and the boxes keep their enabled
// state.
void TFormDetalleUsuario::prepareForOpening()
{
    for (QLineEdit* edit : {ui->Edit1, ui->Edit2, ui->Edit3, ui->Edit4, ui->Edit5, ui->Edit6})
        edit->clear();
    ui->Button2->setEnabled(false);
}

void TFormDetalleUsuario::setEntryEnabled(bool edits, bool buttons)
{
    for (QLineEdit* edit : {ui->Edit1, ui->Edit2, ui->Edit3, ui->Edit4, ui->Edit5, ui->Edit6})
        edit->setEnabled(edits);
    ui->Button1->setEnabled(buttons);
    ui->Button2->setEnabled(buttons);
}

void TFormDetalleUsuario::ToolButton1Click()
{
    // Estado 1 with an empty modificando_ marks a new user. The boxes are cleared so that no
    // values from an earlier change remain.
    Estado = 1;
    modificando_.reset();
    for (QLineEdit* edit : {ui->Edit1, ui->Edit2, ui->Edit3, ui->Edit4, ui->Edit5, ui->Edit6})
        edit->clear();
    setEntryEnabled(true, true);
    ui->Edit1->setFocus();
}

void TFormDetalleUsuario::ToolButton3Click()
{
    reject();
}

void TFormDetalleUsuario::Button1Click()
{
    // Estado values other than 1 and 2 post nothing, but the list is still reloaded and the entry
    // locked.
    if (Estado == 1) {
        QByteArray answer;
        // All six boxes are sent, the password included. A post that fails or is refused shows no
        // success message.
        const bool posted = showingOwnText([&] {
            answer = PostForm(u"/insertarUsuario.php"_s,
                              {u"nombreCompletoUsuario="_s + ui->Edit1->text(), u"ciUsuario="_s + ui->Edit2->text(),
                               u"celularUsuario="_s + ui->Edit3->text(),
                               u"correoElectronicoUsuario="_s + ui->Edit4->text(),
                               u"nombreUsuario="_s + ui->Edit5->text(), u"contrasenaUsuario="_s + ui->Edit6->text()});
        });
        if (posted && !refused(answer))
            dialogs().message(kProcesado);
    } else if (Estado == 2) {
        // With no stored id, the idUsuario sent is empty text. Only CI, cellphone and mail are
        // sent, the three boxes that modificar unlocks.
        const QString id = modificando_ ? QString::number(*modificando_) : QString();
        // The answer "modificado" is success and says nothing; the reloaded list shows it.
        showingOwnText([&] {
            PostForm(u"/modificarUsuario.php"_s,
                     {u"idUsuario="_s + id, u"ciUsuario="_s + ui->Edit2->text(), u"celularUsuario="_s + ui->Edit3->text(),
                      u"correoElectronicoUsuario="_s + ui->Edit4->text()});
        });
        CargarDetalleUsuario();
    }
    // Reloading and locking follow either branch, so the boxes keep their text but cannot be
    // edited until a new command.
    CargarDetalleUsuario();
    setEntryEnabled(false, false);
}

void TFormDetalleUsuario::Button2Click()
{
    // Cancelar only locks the entry; the typed values and Estado stay until the next command sets
    // them.
    setEntryEnabled(false, false);
}

void TFormDetalleUsuario::DBGrid1CellClick(const QString& fieldName)
{
    actions_.cellClicked(fieldName);
}

void TFormDetalleUsuario::roles()
{
    // text(field) reads the current row; a row whose estado is not exactly ACTIVO gets no roles.
    if (MemDataset1.text(field::estado) != kActivo) {
        dialogs().message(u"No se puede asignar roles a un usuario anulado!!!"_s);
        return;
    }
    TFormDetalleRolUsuario& window = FormDetalleRolUsuario();
    // The title carries the user's full name. The assignments window loads its list on showing,
    // for the same current row.
    window.setWindowTitle(u"Roles del usuario:"_s + MemDataset1.text(field::nombreCompletoUsuario));
    dialogs().showModal(&window);
}

void TFormDetalleUsuario::anular()
{
    if (MemDataset1.text(field::estado) != kActivo) {
        dialogs().message(u"El registro ya esta anulado!!!"_s);
        return;
    }
    // For example, idUsuario 14 is posted as "idUsuario=14".
    const QString id = MemDataset1.text(field::idUsuario);
    showingOwnText([&] {
        if (isEliminado(PostForm(u"/eliminarUsuario.php"_s, {u"idUsuario="_s + id})))
            dialogs().message(u"El registro seleccionado fue eliminado exitosamente!!!!!!!!"_s);
    });
    CargarDetalleUsuario();
}

void TFormDetalleUsuario::modificar()
{
    if (MemDataset1.text(field::estado) != kActivo) {
        dialogs().message(u"El registro esta anulado. No puede modificar registros anulados"_s);
        return;
    }
    // modificando_ takes the id now, so a later change of the current row does not change which
    // user is modified.
    Estado = 2;
    modificando_ = selectedIdUsuario();
    ui->Edit1->setText(MemDataset1.text(field::nombreCompletoUsuario));
    ui->Edit2->setText(MemDataset1.text(field::ciUsuario));
    ui->Edit3->setText(MemDataset1.text(field::celularUsuario));
    ui->Edit4->setText(MemDataset1.text(field::correoElectronicoUsuario));
    ui->Edit5->setText(MemDataset1.text(field::nombreUsuario));
    // The name fields are shown but stay locked, and the password box is emptied; only CI,
    // cellphone and mail can be changed.
    ui->Edit6->clear();
    setEntryEnabled(false, true);
    for (QLineEdit* edit : {ui->Edit2, ui->Edit3, ui->Edit4})
        edit->setEnabled(true);
    ui->Edit2->setFocus();
}

TFormDetalleUsuario& FormDetalleUsuario()
{
    return windowRegistry().instance<TFormDetalleUsuario>();
}

void CargarDetalleUsuario()
{
    TFormDetalleUsuario& window = FormDetalleUsuario();
    showingOwnText([&] {
        const QByteArray answer = PostForm(u"/detalleUsuario.php"_s, {});
        // For an empty or "negativo" answer, the message is shown and the current rows are left as
        // they were. Load failures reach showingOwnText through throwIfFailed.
        if (isNegativo(answer) || isEmptyAnswer(answer)) {
            dialogs().message(u"No se tienen datos de la consulta!!!"_s);
            return;
        }
        throwIfFailed(report::loadReportRows(answer, window.MemDataset1, userLoad()));
    });
    // raise runs once the load has ended, whether or not it succeeded.
    window.raise();
}
