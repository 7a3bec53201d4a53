#include "folders/TFormBuscarFacultadTipoGestion.h"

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
#include <QFormLayout>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

report::LoadRules folderSearchRules()
{
    report::LoadRules rules;
    rules.keys = sameNames({"codigoFolder", "codigoKem", "nombreEstudiante", "ci", "nombreFacultad", "becado",
                           "gestion", "tipo", "documento", "estado", "idUsuario", "fechaRegistrado"});
    rules.keys.emplace_back(u"nombreCarrera"_s, u"NombreCarrera"_s);
    rules.options.preCheck = LoadOptions::PreCheck::NegativoOrEmpty;
    rules.options.clearing = LoadOptions::Clearing::WhenNotEmpty;
    rules.options.rowNumberColumn = u"Nro"_s;
    return rules;
}

namespace {

report::LoadRules holderSearchRules()
{
    report::LoadRules rules;
    rules.keys = sameNames({"id", "facultad", "estadoPostulacion", "kem", "nombreCompleto", "ci", "celular",
                           "telefono", "modalidad", "renovante", "cuenta", "forma", "operacion", "fechaInicial",
                           "fechaFinal", "carrera", "gestion", "glosa"});
    rules.options.preCheck = LoadOptions::PreCheck::None;
    rules.options.clearing = LoadOptions::Clearing::WhenNotEmpty;
    rules.options.rowNumberColumn = u"numero"_s;
    return rules;
}

QStringList searchFields(const TFormBuscarFacultadTipoGestion& window)
{
    return {u"facultad="_s + window.findChild<QComboBox*>(u"ComboBoxFacultad"_s)->currentText(),
            u"tipo="_s + window.findChild<QComboBox*>(u"ComboBoxTipo"_s)->currentText(),
            u"gestion="_s + window.findChild<QLineEdit*>(u"EditGestion"_s)->text()};
}

} // namespace

TFormBuscarFacultadTipoGestion::TFormBuscarFacultadTipoGestion(QWidget* parent) : QDialog(parent)
{
    setObjectName(u"TFormBuscarFacultadTipoGestion"_s);
    setWindowTitle(u"Buscar"_s);
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);

    auto* form = new QFormLayout;
    auto* Label1 = new QLabel(u"Facultad:"_s, this);
    Label1->setObjectName(u"Label1"_s);
    ComboBoxFacultad = new QComboBox(this);
    ComboBoxFacultad->setObjectName(u"ComboBoxFacultad"_s);
    ComboBoxFacultad->setAccessibleName(u"Facultad"_s);
    ComboBoxFacultad->setEditable(true);
    ComboBoxFacultad->setMinimumWidth(260);
    // Until the service gives its list, the only choice is every faculty.
    ComboBoxFacultad->addItem(u"%"_s);
    form->addRow(Label1, ComboBoxFacultad);

    auto* Label2 = new QLabel(u"Tipo:"_s, this);
    Label2->setObjectName(u"Label2"_s);
    ComboBoxTipo = new QComboBox(this);
    ComboBoxTipo->setObjectName(u"ComboBoxTipo"_s);
    ComboBoxTipo->setAccessibleName(u"Tipo"_s);
    ComboBoxTipo->setEditable(true);
    ComboBoxTipo->addItems({u"NUEVO"_s, u"RENOVANTE"_s, u"%"_s});
    ComboBoxTipo->setCurrentIndex(0);
    form->addRow(Label2, ComboBoxTipo);

    auto* Label3 = new QLabel(u"Gestión:"_s, this);
    Label3->setObjectName(u"Label3"_s);
    EditGestion = new QLineEdit(this);
    EditGestion->setObjectName(u"EditGestion"_s);
    EditGestion->setAccessibleName(u"Gestión"_s);
    EditGestion->setMaxLength(4);
    EditGestion->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9]{0,4}"_s), EditGestion));
    form->addRow(Label3, EditGestion);

    const look::AcceptCancel pair = look::acceptCancelRow(this);
    QPushButton* SpeedButton1 = pair.accept;
    QPushButton* SpeedButton2 = pair.cancel;

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(pair.row);
    look::applyFocusRing(this);

    connectHandler(SpeedButton1, &QPushButton::clicked, this, &TFormBuscarFacultadTipoGestion::SpeedButton1Click);
    connectHandler(SpeedButton2, &QPushButton::clicked, this, &TFormBuscarFacultadTipoGestion::SpeedButton2Click);
    // Enter in the year box searches, as "Aceptar" does.
    connectHandler(EditGestion, &QLineEdit::returnPressed, this, &TFormBuscarFacultadTipoGestion::SpeedButton1Click);
    onEachShowing(this, [this] { FormActivate(); });
}

void TFormBuscarFacultadTipoGestion::FormActivate()
{
    const QString path = Estado == 2 ? u"/obtenerFacultadGestor.php"_s : u"/obtenerFacultadFolder.php"_s;
    QByteArray answer;
    try {
        answer = PostForm(path, {});
    } catch (const std::exception&) {
        dialogs().message(u"Ocurrio un error al consultar con servidor!!!"_s);
        return;
    }
    const QJsonDocument json = QJsonDocument::fromJson(answer);
    if (!json.isArray()) {
        dialogs().message(u"Se produjo un error al obtener datos del servidor!!"_s);
        return;
    }
    const QJsonArray faculties = json.array();
    if (faculties.isEmpty())
        return;
    ComboBoxFacultad->clear();
    for (const QJsonValue& element : faculties) {
        const QJsonValue facultad = element.toObject().value(u"facultad"_s);
        if (facultad.isString())
            ComboBoxFacultad->addItem(facultad.toString());
        else if (facultad.isDouble())
            ComboBoxFacultad->addItem(facultad.toVariant().toString());
    }
    ComboBoxFacultad->addItem(u"%"_s);
    // No faculty is chosen until the user picks one.
    ComboBoxFacultad->setCurrentIndex(-1);
    ComboBoxFacultad->clearEditText();
}

void TFormBuscarFacultadTipoGestion::SpeedButton1Click()
{
    if (EditGestion->text().isEmpty()) {
        dialogs().message(u"Por favor introducir datos en gestion!!!"_s);
        EditGestion->setFocus();
        return;
    }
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
    const QStringList fields = searchFields(window);
    const report::ReportLoad load = report::loadReportRows(
        [&] { return PostForm(u"/buscarFacultadTipoGestion.php"_s, fields); }, digitalizacionPage().MemDataset1,
        folderSearchRules());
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
    const QStringList fields = searchFields(window);
    // A failed request goes to the general error handler.
    const QByteArray answer =
        toGeneralHandler([&] { return PostForm(u"/gestionadorBuscarFacultadTipoGestion.php"_s, fields); });
    // "negativo" or no answer: the window stays open and nothing is said.
    if (isNegativo(answer) || isEmptyAnswer(answer))
        return;
    RowSet* target = window.holdersTarget();
    if (!target)
        return;
    const report::ReportLoad load = report::loadReportRows(QByteArrayView(answer), *target, holderSearchRules());
    if (load.outcome == report::ReportLoad::Outcome::Failed)
        std::rethrow_exception(load.failure);
    window.accept();
}
