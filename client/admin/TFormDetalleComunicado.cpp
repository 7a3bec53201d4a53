/*
 * Keeps the announcement list in MemDataset1 and runs the dialog around it. Each showing reloads
 * the list from the service and locks the entry. ToolButton1 unlocks it, and "Grabar" posts the
 * title and detail under the administration window's IdUsuario, then reloads. The grid's "Subir"
 * column calls the free function SubirDocumentoComunicado, which reaches the window through
 * FormDetalleComunicado() and works on its current row rather than on this. Every load goes
 * through report::loadReportRows with the rules from announcementLoad.
 */
#include "admin/TFormDetalleComunicado.h"
#include "ui_TFormDetalleComunicado.h"

#include "ui/EditRule.h"
#include "admin/TFormAdministracion.h"
#include "backend/PostForm.h"
#include "backend/TemporalCopy.h"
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
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

namespace field {
const QString idComunicado = u"idComunicado"_s;
const QString tituloComunicado = u"tituloComunicado"_s;
const QString detalleComunicado = u"detalleComunicado"_s;
const QString fechaComunicado = u"fechaComunicado"_s;
const QString documentoComunicado = u"documentoComunicado"_s;
const QString idUsuario = u"idUsuario"_s;
const QString estadoComunicado = u"estadoComunicado"_s;
} // namespace field

// Each answer key is mapped to the column of the same name, so the service's keys must match the
// column names exactly.
const report::LoadRules& announcementLoad()
{
    // The immediately invoked lambda runs once, on the first call, and later calls return that
    // same object.
    static const report::LoadRules rules = [] {
        report::LoadRules s;
        for (const QString& name : {field::tituloComunicado, field::detalleComunicado, field::estadoComunicado,
                                    field::fechaComunicado, field::documentoComunicado, field::idUsuario,
                                    field::idComunicado})
            s.keys.emplace_back(name, name);
        s.options.clearing = LoadOptions::Clearing::Always;
        return s;
    }();
    return rules;
}

} // namespace

TFormDetalleComunicado::TFormDetalleComunicado(QWidget* parent)
    : QDialog(parent), ui(new Ui::TFormDetalleComunicado)
{
    MemDataset1.setObjectName(u"MemDataset1"_s);
    MemDataset1.addIntegerColumn(field::idComunicado);
    MemDataset1.addTextColumn(field::tituloComunicado, 100);
    MemDataset1.addTextColumn(field::detalleComunicado, 200);
    MemDataset1.addTextColumn(field::fechaComunicado, 10);
    MemDataset1.addTextColumn(field::documentoComunicado, 80);
    MemDataset1.addTextColumn(field::idUsuario, 10);
    MemDataset1.addTextColumn(field::estadoComunicado, 20);
    MemDataset1.keepWhole({field::documentoComunicado, field::idUsuario, field::estadoComunicado});

    // setupUi creates every ui-> widget, so it must run before any of them is touched below.
    ui->setupUi(this);
    // The title is limited to 150 characters and the detail to 200, both with the upper-case rule.
    applyEditRule(ui->Edit1, EditRule::Kind::UpperCase, 150);
    applyEditRule(ui->Edit2, EditRule::Kind::UpperCase, 200);
    ui->ToolButton1->setIcon(programIcon(Image::Insertar));
    ui->ToolButton3->setIcon(programIcon(Image::Volver));
    look::styleButton(ui->Button1, "primary");
    // Enter in a box presses "Grabar"; Enter on a focused "Cancelar" presses that one.
    ui->Button1->setDefault(true);
    look::styleButton(ui->Button2, "danger");
    look::applyFocusRing(this);

    // The list order is the grid's column order. Neither action lambda captures anything: Subir
    // calls the free upload function, which reads the current row itself, and Anular only shows a
    // message with its name.
    actions_ = GridActions({
        dataColumn(field::idComunicado, u"idComunicado"_s, -1, true),
        nameColumn(field::tituloComunicado, u"Titulo"_s, 200),
        nameColumn(field::detalleComunicado, u"Detalle"_s, 300),
        dataColumn(field::fechaComunicado, u"Fecha"_s, 110),
        dataColumn(field::documentoComunicado, u"Documento"_s, 250),
        dataColumn(field::idUsuario, u"Usuario"_s, -1),
        dataColumn(field::estadoComunicado, u"Estado"_s, 80),
        actionColumn(u"subir"_s, u"Subir"_s, -1, programIcon(Image::Subir), {}, [] { SubirDocumentoComunicado(); }),
        actionColumn(u"anular"_s, u"Anular"_s, -1, programIcon(Image::Anular), {},
                     [] { dialogs().message(u"anular"_s); }),
    });
    ui->DBGrid1->setRowSet(&MemDataset1);
    // attach hooks the action columns into the grid; DBGrid1CellClick later forwards a clicked
    // field name to the same actions_.
    actions_.attach(ui->DBGrid1, this);
    ui->DBGrid1->setRowHeight(32);

    connectHandler(ui->ToolButton1, &QToolButton::clicked, this, &TFormDetalleComunicado::ToolButton1Click);
    connectHandler(ui->ToolButton3, &QToolButton::clicked, this, &TFormDetalleComunicado::ToolButton3Click);
    connectHandler(ui->Button1, &QPushButton::clicked, this, &TFormDetalleComunicado::Button1Click);
    // "Cancelar" has no action.

    setEntryEnabled(false);
    // This runs on every showing, not just the first: the list is fetched again, and any
    // half-typed entry is cleared and locked until ToolButton1 is pressed.
    onEachShowing(this, [this] {
        CargarDetalleComunicado();
        ui->Edit1->clear();
        ui->Edit2->clear();
        setEntryEnabled(false);
    });
}

TFormDetalleComunicado::~TFormDetalleComunicado()
{
    delete ui;
}

void TFormDetalleComunicado::setEntryEnabled(bool on)
{
    // The boxes and both buttons change together, so the buttons can be pressed only while an
    // entry is open.
    for (QWidget* w : std::initializer_list<QWidget*>{ui->Edit1, ui->Edit2, ui->Button1, ui->Button2})
        w->setEnabled(on);
}

void TFormDetalleComunicado::ToolButton1Click()
{
    setEntryEnabled(true);
    ui->Edit1->setFocus();
}

void TFormDetalleComunicado::ToolButton3Click()
{
    reject();
}

void TFormDetalleComunicado::Button1Click()
{
    // Each check stops at the first empty box and puts the cursor there; nothing is posted until
    // both boxes hold text.
    if (ui->Edit1->text().isEmpty()) {
        dialogs().message(u"No se tiene datos en el titulo!!"_s);
        ui->Edit1->setFocus();
        return;
    }
    if (ui->Edit2->text().isEmpty()) {
        dialogs().message(u"No se tiene datos en descripción !!"_s);
        ui->Edit2->setFocus();
        return;
    }
    QByteArray answer;
    // posted tells whether the lambda ran without failing; if it failed, answer is never assigned
    // and stays empty.
    const bool posted = showingOwnText([&] {
        answer = PostForm(u"/insertarComunicado.php"_s,
                          {u"tituloComunicado="_s + ui->Edit1->text(), u"detalleComunicado="_s + ui->Edit2->text(),
                           u"idUsuario="_s + QString::number(FormAdministracion().IdUsuario)});
    });
    // The success message needs both a post that went through and an answer that refused does not
    // flag. The reload and lock follow in every case, so after a failed save the typed text stays
    // but is locked.
    if (posted && !refused(answer))
        dialogs().message(u"Los datos se procesaron exitosamente"_s);
    CargarDetalleComunicado();
    setEntryEnabled(false);
}

void TFormDetalleComunicado::DBGrid1CellClick(const QString& fieldName)
{
    actions_.cellClicked(fieldName);
}

TFormDetalleComunicado& FormDetalleComunicado()
{
    return windowRegistry().instance<TFormDetalleComunicado>();
}

void CargarDetalleComunicado()
{
    RowSet& rows = FormDetalleComunicado().MemDataset1;
    QByteArray answer;
    // Only the post is guarded here, by a local catch rather than showingOwnText, so the
    // exception's own text is never shown.
    try {
        answer = PostForm(u"/cargarDetalleComunicado.php"_s, {});
    } catch (const std::exception&) {
        dialogs().message(u"Ocurrico algun error"_s);
        return;
    }
    // No sentinel test: "negativo" or an empty answer fail as any text that is no JSON array.
    if (report::loadReportRows(answer, rows, announcementLoad()).outcome == report::ReportLoad::Outcome::Failed)
        dialogs().message(u"No se tiene datos!!"_s);
}

void SubirDocumentoComunicado()
{
    const RowSet& rows = FormDetalleComunicado().MemDataset1;
    // A negative row means none is current, and the click does nothing.
    const int row = rows.currentRow();
    if (row < 0)
        return;
    // The author is read strictly as a decimal integer: an empty or other text is nobody.
    const std::optional<qint64> autor = parseStrictDecimal(rows.utf8(row, rows.columnIndex(field::idUsuario)));
    // There are three silent stops: the announcement is not ACTIVO, the author is no decimal
    // number, or the author is not the logged-in IdUsuario. For example, idUsuario "7" passes only
    // when IdUsuario is 7.
    if (rows.text(field::estadoComunicado) != u"ACTIVO"_s || !autor || *autor != FormAdministracion().IdUsuario)
        return;
    const QString actual = rows.text(field::documentoComunicado);
    // An empty document column skips the question; declining it ends the upload before any file is
    // chosen.
    if (!actual.isEmpty()
        && !dialogs().confirm(u"El comunicado ya tiene el documento "_s + actual + u". ¿Desea reemplazarlo?"_s))
        return;
    // An empty path ends the upload with nothing sent.
    const QString elegido = dialogs().openFile(QString(), QString());
    if (elegido.isEmpty())
        return;

    // The service files the document by the name "<idComunicado>#<name>": a copy under that
    // name is sent, and the chosen file stays as it was.
    const TemporalCopy copy(elegido, rows.text(field::idComunicado) + u'#' + QFileInfo(elegido).fileName());
    const QByteArray answer =
        toGeneralHandler([&] { return PostFile(u"/uploadDocumentoComunicado.php"_s, u"archivo"_s, copy.path()); });
    // refused is called only for its message, and its result is ignored; the reload below runs
    // whether or not the service refused.
    refused(answer);
    // The list shows the name the service stored.
    CargarDetalleComunicado();
}
