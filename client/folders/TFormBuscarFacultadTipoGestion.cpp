/*
 * Serves two searches from one dialog, chosen by Estado: 1 loads folders into the digitization
 * page's rows, and 2 loads scholarship holders into the row set holdersTarget returns.
 * prepareSearch sets Estado before a showing. Each showing then fetches the faculty list matching
 * Estado and refills the faculty box, and the accept button requires a year before dispatching to
 * VerFolder or VerBecarios. Both searches post the same three fields from searchFields. The file
 * also defines folderSearchRules, shared with the search by code.
 */
#include "folders/TFormBuscarFacultadTipoGestion.h"
#include "ui_TFormBuscarFacultadTipoGestion.h"

#include "backend/Answers.h"
#include "backend/PostForm.h"
#include "folders/FolderSearch.h"
#include "folders/TabSheetDigitalizacion.h"
#include "report/loader/ReportLoader.h"
#include "rows/RowSet.h"
#include "ui/Dialogs.h"
#include "ui/FailureWays.h"
#include "ui/Guard.h"
#include "ui/Look.h"
#include "ui/Showing.h"
#include "ui/WindowRegistry.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

using namespace Qt::StringLiterals;

report::LoadRules folderSearchRules()
{
    report::LoadRules rules;
    rules.keys = sameNames({"codigoFolder", "codigoKem", "nombreEstudiante", "ci", "nombreFacultad", "becado",
                           "gestion", "tipo", "documento", "estado", "idUsuario", "fechaRegistrado"});
    rules.keys.emplace_back(u"nombreCarrera"_s, u"NombreCarrera"_s);
    // With NegativoOrEmpty the loader itself deals with negativo and empty answers, so VerFolder
    // can hand it the post without checking the answer first.
    rules.options.preCheck = LoadOptions::PreCheck::NegativoOrEmpty;
    rules.options.clearing = LoadOptions::Clearing::WhenNotEmpty;
    rules.options.rowNumberColumn = u"Nro"_s;
    return rules;
}

namespace {

namespace field {
const QString facultad = u"facultad"_s;
} // namespace field

// The longest faculty name kept: 200 characters of up to 4 bytes.
constexpr int kFacultadBytes = 200 * 4;

// The faculty list's answer: its elements' facultad members, nothing else.
report::LoadRules facultyListRules()
{
    report::LoadRules rules;
    rules.keys = {{field::facultad, field::facultad}};
    rules.options.preCheck = LoadOptions::PreCheck::None;
    rules.options.clearing = LoadOptions::Clearing::WhenNotEmpty;
    return rules;
}

report::LoadRules holderSearchRules()
{
    report::LoadRules rules;
    // sameNames maps each member to the column of the same name in the target row set.
    rules.keys = sameNames({"id", "facultad", "estadoPostulacion", "kem", "nombreCompleto", "ci", "celular",
                           "telefono", "modalidad", "renovante", "cuenta", "forma", "operacion", "fechaInicial",
                           "fechaFinal", "carrera", "gestion", "glosa"});
    rules.options.preCheck = LoadOptions::PreCheck::None;
    rules.options.clearing = LoadOptions::Clearing::WhenNotEmpty;
    // The row number goes to numero here, not to Nro as for folders.
    rules.options.rowNumberColumn = u"numero"_s;
    return rules;
}

} // namespace

TFormBuscarFacultadTipoGestion::TFormBuscarFacultadTipoGestion(QWidget* parent)
    : QDialog(parent), ui(new Ui::TFormBuscarFacultadTipoGestion)
{
    // Until the service gives its list, the faculty box offers only "%", every faculty.
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);
    ui->setupUi(this);
    ui->EditGestion->setValidator(
        new QRegularExpressionValidator(QRegularExpression(u"[0-9]{0,4}"_s), ui->EditGestion));
    look::styleAcceptCancel(ui->SpeedButton1, ui->SpeedButton2);
    look::applyFocusRing(this);

    connectHandler(ui->SpeedButton1, &QPushButton::clicked, this, &TFormBuscarFacultadTipoGestion::SpeedButton1Click);
    connectHandler(ui->SpeedButton2, &QPushButton::clicked, this, &TFormBuscarFacultadTipoGestion::SpeedButton2Click);
    // Enter in the year box searches, as "Aceptar" does.
    connectHandler(ui->EditGestion, &QLineEdit::returnPressed, this,
                   &TFormBuscarFacultadTipoGestion::SpeedButton1Click);
    // FormActivate runs on every showing, so the faculty list is fetched again each time the
    // dialog opens and follows the current Estado.
    onEachShowing(this, [this] { FormActivate(); });
}

TFormBuscarFacultadTipoGestion::~TFormBuscarFacultadTipoGestion()
{
    delete ui;
}

void TFormBuscarFacultadTipoGestion::prepareSearch(int estado)
{
    Estado = estado;
    // Only the folder search resets the faculty choice, and only when the box has items;
    // FormActivate, run on the next showing, clears the choice again when it refills the box.
    if (estado == 1 && ui->ComboBoxFacultad->count() > 0)
        ui->ComboBoxFacultad->setCurrentIndex(0);
    ui->EditGestion->clear();
}

QStringList TFormBuscarFacultadTipoGestion::searchFields() const
{
    // The texts go as they are: with "%" chosen the field is facultad=%, and with nothing picked,
    // currentText is empty and the field goes out with no value.
    return {u"facultad="_s + ui->ComboBoxFacultad->currentText(), u"tipo="_s + ui->ComboBoxTipo->currentText(),
            u"gestion="_s + ui->EditGestion->text()};
}

void TFormBuscarFacultadTipoGestion::FormActivate()
{
    // Any Estado other than 2 asks for the folder faculties.
    const QString path = Estado == 2 ? u"/obtenerFacultadGestor.php"_s : u"/obtenerFacultadFolder.php"_s;
    QByteArray answer;
    try {
        // The request carries no fields.
        answer = PostForm(path, {});
    } catch (const std::exception&) {
        dialogs().message(u"Ocurrio un error al consultar con servidor!!!"_s);
        return;
    }
    RowSet faculties;
    // A throwaway one-column row set receives the list, so no page's rows are touched.
    faculties.addTextColumn(field::facultad, kFacultadBytes);
    // Anything but a list that converted whole keeps the box as it was; so does "[]".
    const report::ReportLoad load = report::loadReportRows(QByteArrayView(answer), faculties, facultyListRules());
    if (load.outcome == report::ReportLoad::Outcome::Failed) {
        dialogs().message(u"Se produjo un error al obtener datos del servidor!!"_s);
        return;
    }
    if (!load.loaded())
        return;
    // The old items are removed only once new ones are in hand.
    ui->ComboBoxFacultad->clear();
    const int column = faculties.columnIndex(field::facultad);
    for (int row = 0; row < faculties.rowCount(); ++row) {
        // An element without the member adds nothing.
        if (!faculties.isNull(row, column))
            ui->ComboBoxFacultad->addItem(faculties.text(row, column));
    }
    // "%" goes after the faculties; with 3 faculties the box has 4 items and "%" sits at index 3.
    ui->ComboBoxFacultad->addItem(u"%"_s);
    // No faculty is chosen until the user picks one.
    ui->ComboBoxFacultad->setCurrentIndex(-1);
    // Also empties an editable box's text, so currentText stays empty until the user picks.
    ui->ComboBoxFacultad->clearEditText();
}

void TFormBuscarFacultadTipoGestion::SpeedButton1Click()
{
    // An empty year stops both searches; the validator allows up to 4 digits, so 1 to 4 digits
    // pass.
    if (ui->EditGestion->text().isEmpty()) {
        dialogs().message(u"Por favor introducir datos en gestion!!!"_s);
        ui->EditGestion->setFocus();
        return;
    }
    // Any other Estado does nothing and leaves the dialog open.
    if (Estado == 1)
        VerFolder();
    else if (Estado == 2)
        VerBecarios();
}

void TFormBuscarFacultadTipoGestion::SpeedButton2Click()
{
    reject();
}

TFormBuscarFacultadTipoGestion& FormBuscarFacultadTipoGestion()
{
    return windowRegistry().instance<TFormBuscarFacultadTipoGestion>();
}

void VerFolder()
{
    TFormBuscarFacultadTipoGestion& window = FormBuscarFacultadTipoGestion();
    // The fields are read before the post, from the dialog as the user left it.
    const QStringList fields = window.searchFields();
    const report::ReportLoad load = report::loadReportRows(
        [&] { return PostForm(u"/buscarFacultadTipoGestion.php"_s, fields); }, digitalizacionPage().MemDataset1,
        folderSearchRules());
    // A failed load keeps the dialog open and shows the loader's message.
    if (load.outcome == report::ReportLoad::Outcome::Failed) {
        dialogs().message(load.error);
        return;
    }
    // Rows, "[]", "negativo" and an empty answer all end the search.
    window.accept();
}

void VerBecarios()
{
    TFormBuscarFacultadTipoGestion& window = FormBuscarFacultadTipoGestion();
    const QStringList fields = window.searchFields();
    // A failed request goes to the general error handler.
    const QByteArray answer =
        toGeneralHandler([&] { return PostForm(u"/gestionadorBuscarFacultadTipoGestion.php"_s, fields); });
    // "negativo" or no answer: the window stays open and nothing is said.
    if (isNegativo(answer) || isEmptyAnswer(answer))
        return;
    // When holdersTarget gives null, nothing is loaded and the dialog stays open.
    RowSet* target = window.holdersTarget();
    if (!target)
        return;
    const report::ReportLoad load = report::loadReportRows(QByteArrayView(answer), *target, holderSearchRules());
    // A failed load is rethrown to whatever guards the click, and the dialog stays open.
    if (load.outcome == report::ReportLoad::Outcome::Failed)
        std::rethrow_exception(load.failure);
    window.accept();
}
