/*
 * Runs the digitization page: a grid over an in-memory folder row set, a text filter, and per-row
 * actions that view, upload, verify, annul, or add pages to a folder's PDF through the web
 * service. The search dialogs load the rows, and the print button opens the report's date dialog.
 * Each action reads the grid's current row and checks its estado and idUsuario against the
 * logged-in user. It then posts to the service and, only when the service accepts, writes the new
 * state back into the row it started from. Uploads send a temporary copy whose name is built from
 * the Kem code, the gestion and a seconds stamp.
 */
#include "folders/TabSheetDigitalizacion.h"
#include "ui_TabSheetDigitalizacion.h"

#include "backend/PostForm.h"
#include "folders/TFormBuscarCodigoKems.h"
#include "folders/TFormBuscarFacultadTipoGestion.h"
#include "folders/TFormParametroImpresionDigitalizacion.h"
#include "rows/DataGrid.h"
#include "ui/Dialogs.h"
#include "ui/FailureWays.h"
#include "ui/FileFilters.h"
#include "ui/Guard.h"
#include "ui/Icons.h"
#include "ui/LoginState.h"
#include "ui/Profiles.h"
#include "ui/WindowRegistry.h"
#include "viewer/TFormProceso.h"

#include <QDateTime>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeZone>
#include <QToolButton>


using namespace Qt::StringLiterals;

namespace {

// The folder row set's fields, each named once.
namespace field {
const QString Nro = u"Nro"_s;
const QString codigoFolder = u"codigoFolder"_s;
const QString nombreEstudiante = u"nombreEstudiante"_s;
const QString ci = u"ci"_s;
const QString NombreCarrera = u"NombreCarrera"_s;
const QString becado = u"becado"_s;
const QString documento = u"documento"_s;
const QString estado = u"estado"_s;
const QString codigoKem = u"codigoKem"_s;
const QString idUsuario = u"idUsuario"_s;
const QString ver = u"ver"_s;
const QString subir = u"subir"_s;
const QString verificar = u"verificar"_s;
const QString anular = u"anular"_s;
const QString nombreFacultad = u"nombreFacultad"_s;
const QString gestion = u"gestion"_s;
const QString tipo = u"tipo"_s;
const QString Insertar = u"Insertar"_s;
const QString fechaRegistrado = u"fechaRegistrado"_s;
} // namespace field

// In row set order, with the size in bytes of each. idUsuario holds the longest user name
// the service accepts, so that every uploader still equals his own name.
const RowSet::TextColumn kFields[] = {
    {field::Nro, 5},         {field::codigoFolder, 10}, {field::nombreEstudiante, 50},
    {field::ci, 15},         {field::NombreCarrera, 20}, {field::becado, 10},
    {field::documento, 30},  {field::estado, 12},        {field::codigoKem, 10},
    {field::idUsuario, 30},  {field::ver, 1},            {field::subir, 1},
    {field::verificar, 1},   {field::anular, 1},         {field::nombreFacultad, 50},
    {field::gestion, 4},     {field::tipo, 15},          {field::Insertar, 1},
    {field::fechaRegistrado, 10},
};

// The columns the filter searches; on any other current column every row passes.
const QStringList kFilterable{field::nombreEstudiante, field::ci, field::codigoKem,
                              field::tipo, field::becado, field::idUsuario};

// Besides these two states, the row can have an empty estado: anular leaves estado empty, and
// subir accepts it as well as REGISTRADO.
const QString kRegistrado = u"REGISTRADO"_s;
const QString kVerificado = u"VERIFICADO"_s;
const QString kExito = u"Los datos se procesaron exitosamente"_s;
const QString kDeOtroUsuario = u"El documento está registrado por otro usuario"_s;
// codeAndYear shows this message when the current row's code or year has the wrong form.
const QString kDatosFolder =
    u"El codigo kem o la gestion del folder no son validos: no se puede subir el documento!!!"_s;

bool allDigits(const QString& text, int count)
{
    // The length must match exactly: "12345678" fails a count of 9 even though every character is
    // a digit.
    if (text.size() != count)
        return false;
    // Only the ASCII characters 0 to 9 count; any other character, including other Unicode digits,
    // fails.
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// Copies the chosen file into the temporal folder under the upload name of the document
// with the given seconds, or the next free second.
TemporalCopy copyToTemporal(const QString& elegido, const QString& codigoKem, const QString& gestion,
                            qint64 seconds)
{
    return TemporalCopy(
        elegido,
        [&](int attempt) {
            // The name for attempt n uses seconds + n: Kem 123456789, gestion 2023, seconds
            // 1700000000 and attempt 2 give f1234567892023_1700000002.pdf.
            return u'f' + codigoKem + gestion + u'_' + QString::number(seconds + attempt) + u".pdf"_s;
        },
        1000);
}

} // namespace

QString nombreDocumento(const QString& codigoKem, const QString& gestion)
{
    // The stored name has no seconds stamp: Kem 123456789 and gestion 2023 give
    // f1234567892023.pdf, the name sent to the service and written into the row.
    return u'f' + codigoKem + gestion + u".pdf"_s;
}

qint64 localSecondsAsUtc()
{
    const QDateTime now = QDateTime::currentDateTime();
    // The local wall-clock time is read as if it were UTC, so the count differs from the true
    // epoch seconds by the zone offset. For example, at 10:00 local in a zone four hours behind
    // UTC, it gives the seconds of 10:00 UTC, which is 14400 fewer than the real moment.
    return QDateTime(now.date(), now.time(), QTimeZone::utc()).toSecsSinceEpoch();
}

TabSheetDigitalizacion::TabSheetDigitalizacion(QWidget* parent) : QWidget(parent), ui(new Ui::TabSheetDigitalizacion)
{
    MemDataset1.setObjectName(u"MemDataset1"_s);
    MemDataset1.addTextColumns(kFields);
    // These are the same columns the report's row set keeps whole.
    MemDataset1.keepWhole({field::codigoFolder, field::ci, field::documento, field::estado, field::codigoKem,
                           field::idUsuario, field::gestion});

    // The tool buttons show icons only; their accessible names say what each one does.
    ui->setupUi(this);
    ui->ToolButton1->setIcon(programIcon(Image::Volver));
    ui->ToolButton2->setIcon(programIcon(Image::Buscar));
    ui->ToolButton3->setIcon(programIcon(Image::BuscarPersona));
    ui->ToolButton4->setIcon(programIcon(Image::Imprimir));

    // Columns are listed in display order; each action's callback reads the row set's current row.
    actions_ = GridActions({
        dataColumn(field::Nro, u"Nro"_s, 50),
        dataColumn(field::codigoFolder, u"codigoFolder"_s, 0),
        nameColumn(field::nombreEstudiante, u"nombreEstudiante"_s, 200),
        dataColumn(field::ci, u"ci"_s, 87),
        dataColumn(field::codigoKem, u"codigoKem"_s, 87),
        nameColumn(field::nombreFacultad, u"NombreFacultad"_s, 150),
        dataColumn(field::NombreCarrera, u"NombreCarrera"_s, 0),
        dataColumn(field::gestion, u"gestion"_s, 60),
        dataColumn(field::becado, u"becado"_s, 60),
        dataColumn(field::documento, u"documento"_s, 0),
        dataColumn(field::tipo, u"tipo"_s, 60),
        dataColumn(field::estado, u"estado"_s, 70),
        dataColumn(field::idUsuario, u"idUsuario"_s, 60),
        dataColumn(field::fechaRegistrado, u"Fec. Reg."_s, -1),
        // The action columns have colours of their own.
        actionColumn(field::ver, u"Ver"_s, 60, programIcon(Image::Ver), {}, [this] { ver(); })
            .coloured(QColor(255, 255, 225)),
        actionColumn(field::subir, u"Upload"_s, 60, programIcon(Image::Subir), {}, [this] { subir(); })
            .coloured(QColor(215, 228, 242)),
        actionColumn(field::verificar, u"Verificar"_s, 65, programIcon(Image::Verificar), {},
                     [this] { verificar(); })
            .coloured(QColor(244, 247, 252)),
        actionColumn(field::anular, u"Anular"_s, 60, programIcon(Image::Anular), {}, [this] { anular(); })
            .coloured(QColor(192, 220, 192)),
        actionColumn(field::Insertar, u"Insertar"_s, 65, programIcon(Image::Insertar), {},
                     [this] { insertar(); })
            .coloured(QColor(240, 240, 240)),
    });
    ui->DBGrid1->setRowSet(&MemDataset1);
    actions_.attach(ui->DBGrid1, this);
    ui->DBGrid1->setRowHeight(30);
    QFont font = ui->DBGrid1->font();
    font.setPixelSize(16);
    ui->DBGrid1->setFont(font);
    QPalette palette = ui->DBGrid1->palette();
    // The alternate row colour is the same as the Ver column's colour.
    palette.setColor(QPalette::AlternateBase, QColor(255, 255, 225));
    ui->DBGrid1->setPalette(palette);

    // The predicate reads the grid's current column and the search text each time it runs.
    MemDataset1.setFilterCaseInsensitive(false);
    // Matching is case-sensitive, and the current column is read on each filtering pass, so moving
    // to another column changes what the next pass searches.
    MemDataset1.setFilter(selectedColumnFilter(*ui->DBGrid1, kFilterable, [this] { return ui->Edit4->text(); }));

    connectHandler(ui->ToolButton1, &QToolButton::clicked, this, &TabSheetDigitalizacion::ToolButton1Click);
    connectHandler(ui->ToolButton2, &QToolButton::clicked, this, &TabSheetDigitalizacion::ToolButton2Click);
    connectHandler(ui->ToolButton3, &QToolButton::clicked, this, &TabSheetDigitalizacion::ToolButton3Click);
    connectHandler(ui->ToolButton4, &QToolButton::clicked, this, &TabSheetDigitalizacion::ToolButton4Click);
    connectHandler(ui->Button1, &QPushButton::clicked, this, &TabSheetDigitalizacion::Button1Click);
}

TabSheetDigitalizacion::~TabSheetDigitalizacion()
{
    delete ui;
}

void TabSheetDigitalizacion::ToolButton1Click()
{
    // When the registry has a main window, that window is closed; otherwise only the window
    // holding this page is.
    if (QWidget* main = windowRegistry().mainWindow())
        main->close();
    else
        window()->close();
}

void TabSheetDigitalizacion::ToolButton2Click()
{
    TFormBuscarFacultadTipoGestion& search = FormBuscarFacultadTipoGestion();
    // Mode 1 makes the search fill this page's folder rows.
    search.prepareSearch(1);
    dialogs().showModal(&search);
}

void TabSheetDigitalizacion::ToolButton3Click()
{
    TFormBuscarCodigoKems& search = FormBuscarCodigoKems();
    search.prepareSearch();
    dialogs().showModal(&search);
}

void TabSheetDigitalizacion::ToolButton4Click()
{
    dialogs().showModal(&FormParametroImpresionDigitalizacion());
}

void TabSheetDigitalizacion::Button1Click()
{
    const QString text = ui->Edit4->text();
    if (text.isEmpty()) {
        dialogs().message(u"Por favor introducir datos para la busqueda!!"_s);
        ui->Edit4->setFocus();
        return;
    }
    // Filtering is switched off first, so "%" leaves every row shown; any other text switches it
    // on again, and the predicate then reads the new text.
    MemDataset1.setFiltered(false);
    if (text != u"%"_s)
        MemDataset1.setFiltered(true);
}

bool TabSheetDigitalizacion::codeAndYear(QString& codigoKem, QString& gestion) const
{
    // Both values come from the current row: codigoKem must be 9 ASCII digits and gestion 4.
    // Otherwise the message shows and the callers stop before any file is chosen or sent.
    codigoKem = MemDataset1.text(field::codigoKem);
    gestion = MemDataset1.text(field::gestion);
    if (allDigits(codigoKem, 9) && allDigits(gestion, 4))
        return true;
    dialogs().message(kDatosFolder);
    return false;
}

void TabSheetDigitalizacion::ver()
{
    const QString documento = MemDataset1.text(field::documento);
    // Viewing needs only the stored document name, whatever the row's estado.
    if (documento.isEmpty()) {
        dialogs().message(u"No se tiene documento para mostrar!!!!"_s);
        return;
    }
    showStoredDocument(documento);
}

void TabSheetDigitalizacion::subir()
{
    const QString& usuario = loginState().Usuario;
    const QString estado = MemDataset1.text(field::estado);
    const bool propio = MemDataset1.text(field::idUsuario) == usuario;
    // The cases are checked in order: REGISTRADO by another user is refused; empty, or REGISTRADO
    // by this user, continues; any other estado, such as VERIFICADO, gets the verified message.
    if (estado == kRegistrado && !propio) {
        dialogs().message(kDeOtroUsuario);
        return;
    }
    if (!(estado.isEmpty() || estado == kRegistrado)) {
        dialogs().message(u"El documento ya esta VERIFICADO!!!"_s);
        return;
    }
    QString codigoKem, gestion;
    if (!codeAndYear(codigoKem, gestion))
        return;
    // Cancelling the file dialog ends the action here with nothing sent.
    const QString elegido = dialogs().openFile(QString(), pdfFileFilter);
    if (elegido.isEmpty())
        return;
    // The row is remembered before the posts, and reselected afterwards, so the updates land on
    // the row the action started from.
    const int row = MemDataset1.currentRow();

    // The upload sends the seconds-stamped copy, while the row and the service record get the name
    // without seconds.
    const TemporalCopy copy = copyToTemporal(elegido, codigoKem, gestion, localSecondsAsUtc());
    // A failed upload goes to the general error handler; a refused one changes nothing.
    if (refused(toGeneralHandler([&] { return PostFile(u"/uploadLazarus.php"_s, u"archivo"_s, copy.path()); })))
        return;
    const QString documento = nombreDocumento(codigoKem, gestion);
    bool accepted = false;
    // accepted starts false, so the row stays unchanged unless the post inside the wrapper comes
    // back not refused.
    showingOwnText([&] {
        accepted = !refused(PostForm(u"/actualizarCampoDocumento.php"_s,
                                     {u"codigoKem="_s + codigoKem, u"gestion="_s + gestion,
                                      u"idUsuario="_s + usuario, u"documento="_s + documento}));
    });
    if (!accepted)
        return;
    MemDataset1.setCurrentRow(row);
    // The row is updated to show the new document as REGISTRADO and owned by the current user,
    // matching what the service was told.
    MemDataset1.setText(field::documento, documento);
    MemDataset1.setText(field::estado, kRegistrado);
    MemDataset1.setText(field::idUsuario, usuario);
    // After success, the PDF the user picked is deleted from its folder.
    QFile::remove(elegido);
    dialogs().message(kExito);
}

void TabSheetDigitalizacion::verificar()
{
    const QString& usuario = loginState().Usuario;
    const QString estado = MemDataset1.text(field::estado);
    const bool propio = MemDataset1.text(field::idUsuario) == usuario;
    // Only the uploader can verify, and any estado other than VERIFICADO, empty included, is
    // posted.
    if (estado != kVerificado && propio) {
        const int row = MemDataset1.currentRow();
        showingOwnText([&] {
            if (refused(PostForm(u"/verificarDocumento.php"_s,
                                 {u"codigoKem="_s + MemDataset1.text(field::codigoKem),
                                  u"gestion="_s + MemDataset1.text(field::gestion)})))
                return;
            MemDataset1.setCurrentRow(row);
            MemDataset1.setText(field::estado, kVerificado);
            dialogs().message(kExito);
        });
        return;
    }
    // Both messages can show in turn: a VERIFICADO row uploaded by another user gets the verified
    // message and then the other-user message.
    if (estado == kVerificado)
        dialogs().message(u"El documento ya esta verificado"_s);
    if (!propio)
        dialogs().message(u"El documento esta siendo procesado por otro usuario"_s);
}

void TabSheetDigitalizacion::anular()
{
    // A row with no estado is ignored without a message.
    if (MemDataset1.text(field::estado).isEmpty())
        return;
    // The confirmation comes before the permission check, so a user without the profile confirms
    // first and is refused afterwards; the user name is appended directly to the question.
    if (!dialogs().confirm(u"Esta seguro que desea eliminar!!!"_s + loginState().Usuario))
        return;
    // The profile's string form is looked up in the logged-in user's profile list.
    if (!loginState().Perfiles.contains(profiles::administrador.toString())) {
        dialogs().message(u"No esta autorizado para anular registros!!"_s);
        return;
    }
    const int row = MemDataset1.currentRow();
    showingOwnText([&] {
        if (refused(PostForm(u"/anularDocumento.php"_s, {u"codigoKem="_s + MemDataset1.text(field::codigoKem),
                                                          u"gestion="_s + MemDataset1.text(field::gestion)})))
            return;
        MemDataset1.setCurrentRow(row);
        // Clearing estado, documento and idUsuario returns the row to the empty state that subir
        // accepts again.
        MemDataset1.setText(field::estado, QString());
        MemDataset1.setText(field::documento, QString());
        MemDataset1.setText(field::idUsuario, QString());
        dialogs().message(kExito);
    });
}

void TabSheetDigitalizacion::insertar()
{
    const QString& usuario = loginState().Usuario;
    // The first refusal is for a registered document that belongs to another user.
    if (!MemDataset1.text(field::documento).isEmpty() && MemDataset1.text(field::estado) == kRegistrado
        && MemDataset1.text(field::idUsuario) != usuario) {
        dialogs().message(kDeOtroUsuario);
        return;
    }
    // Next, a row with no document, or one uploaded by someone else (for example VERIFICADO by
    // another user), gets the no-document message, so only the uploader can add pages.
    if (MemDataset1.text(field::documento).isEmpty() || MemDataset1.text(field::idUsuario) != usuario) {
        dialogs().message(u"No hay documeto digital!!!."_s);
        return;
    }
    if (!dialogs().confirm(u"Esta operación añadira hojas digitales al documento digital existente. "
                           u"Esta seguro de continuar!!!"_s))
        return;
    QString codigoKem, gestion;
    if (!codeAndYear(codigoKem, gestion))
        return;
    // The seconds are taken before the dialog opens.
    const qint64 seconds = localSecondsAsUtc();
    const QString elegido = dialogs().openFile(QString(), pdfFileFilter);
    if (elegido.isEmpty())
        return;

    // The stamp here is the time before the file dialog opened, whereas subir takes it after the
    // file is chosen.
    TemporalCopy copy = copyToTemporal(elegido, codigoKem, gestion, seconds);
    // Inserted pages go to their own upload address, and the row's fields are not changed
    // afterwards.
    if (refused(toGeneralHandler(
            [&] { return PostFile(u"/uploadLazarusInsert.php"_s, u"archivo"_s, copy.path()); })))
        return;
    bool accepted = false;
    showingOwnText([&] {
        accepted = !refused(PostForm(u"/bitacoraInsertar.php"_s,
                                     {u"idUsuario="_s + usuario,
                                      u"documentoAfectado="_s + nombreDocumento(codigoKem, gestion)}));
    });
    // If the second post is refused, the chosen file is not deleted and no success message shows.
    if (!accepted)
        return;
    // The copy stays in the temporal folder after an insertion.
    copy.keep();
    // As in subir, the PDF the user picked is deleted after success.
    QFile::remove(elegido);
    dialogs().message(kExito);
}

TabSheetDigitalizacion& digitalizacionPage()
{
    // The registry keeps a single page, and the search dialogs fill this instance's rows.
    return windowRegistry().instance<TabSheetDigitalizacion>();
}
