/*
 * Searches folders by a student code. The dialog accepts up to nine digits, and on the accept
 * button or Enter, BuscarPorCodigoKems demands exactly nine, posts the code and loads the answer
 * into the digitization page's rows under folderSearchRules. prepareSearch empties the box before
 * a showing. A failed post or a failed load shows its message and keeps the dialog open, while an
 * answer with no data closes it after a message.
 */
#include "folders/TFormBuscarCodigoKems.h"
#include "ui_TFormBuscarCodigoKems.h"

#include "backend/Answers.h"
#include "backend/PostForm.h"
#include "folders/FolderSearch.h"
#include "folders/TabSheetDigitalizacion.h"
#include "report/loader/ReportLoader.h"
#include "ui/Dialogs.h"
#include "ui/Guard.h"
#include "ui/Look.h"
#include "ui/WindowRegistry.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

using namespace Qt::StringLiterals;

TFormBuscarCodigoKems::TFormBuscarCodigoKems(QWidget* parent) : QDialog(parent), ui(new Ui::TFormBuscarCodigoKems)
{
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    ui->setupUi(this);
    // The validator allows 0 to 9 digits while typing, so the length check in BuscarPorCodigoKems
    // is what enforces exactly nine.
    ui->EditCodigoKem->setValidator(
        new QRegularExpressionValidator(QRegularExpression(u"[0-9]{0,9}"_s), ui->EditCodigoKem));
    look::styleAcceptCancel(ui->SpeedButton1, ui->SpeedButton2);
    look::applyFocusRing(this);

    connectHandler(ui->SpeedButton1, &QPushButton::clicked, this, &TFormBuscarCodigoKems::SpeedButton1Click);
    connectHandler(ui->SpeedButton2, &QPushButton::clicked, this, &TFormBuscarCodigoKems::SpeedButton2Click);
    // Enter in the code box searches.
    connectHandler(ui->EditCodigoKem, &QLineEdit::returnPressed, this, &TFormBuscarCodigoKems::SpeedButton1Click);
}

TFormBuscarCodigoKems::~TFormBuscarCodigoKems()
{
    delete ui;
}

void TFormBuscarCodigoKems::prepareSearch()
{
    ui->EditCodigoKem->clear();
}

void TFormBuscarCodigoKems::SpeedButton1Click()
{
    BuscarPorCodigoKems(ui->EditCodigoKem);
}

void TFormBuscarCodigoKems::SpeedButton2Click()
{
    reject();
}

TFormBuscarCodigoKems& FormBuscarCodigoKems()
{
    return windowRegistry().instance<TFormBuscarCodigoKems>();
}

void BuscarPorCodigoKems(QLineEdit* codigo)
{
    // Anything other than 9 characters is refused, such as 8 digits; more than 9 cannot be typed
    // because the validator caps the box.
    if (codigo->text().size() != 9) {
        dialogs().message(u"El codigo kem no puede tener menos de 9 digitos!!!"_s);
        return;
    }
    TFormBuscarCodigoKems& window = FormBuscarCodigoKems();
    QByteArray answer;
    try {
        answer = PostForm(u"/buscarCodigoKem.php"_s, {u"codigoKem="_s + codigo->text()});
    } catch (const std::exception& e) {
        // A failed post shows the exception's text and keeps the dialog open.
        dialogs().message(QString::fromUtf8(e.what()));
        return;
    }
    // Negativo or an empty answer closes the dialog and leaves the page's rows untouched, since
    // the loader is never reached.
    if (isNegativo(answer) || isEmptyAnswer(answer)) {
        dialogs().message(u"No se tienen datos de la consulta!!!"_s);
        window.accept();
        return;
    }
    const report::ReportLoad load =
        report::loadReportRows(QByteArrayView(answer), digitalizacionPage().MemDataset1, folderSearchRules());
    // On a failed load the dialog stays open and shows the loader's own message.
    if (load.outcome == report::ReportLoad::Outcome::Failed) {
        dialogs().message(load.error);
        return;
    }
    window.accept();
}
