#include "folders/TFormBuscarCodigoKems.h"

#include "backend/Answers.h"
#include "backend/PostForm.h"
#include "folders/FolderSearch.h"
#include "folders/TabSheetDigitalizacion.h"
#include "report/loader/ReportLoader.h"
#include "ui/Dialogs.h"
#include "ui/Guard.h"
#include "ui/Look.h"
#include "ui/WindowRegistry.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFormBuscarCodigoKems::TFormBuscarCodigoKems(QWidget* parent) : QDialog(parent)
{
    setObjectName(u"TFormBuscarCodigoKems"_s);
    setWindowTitle(u"FormBuscarCodigoKems"_s);
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

    auto* Label1 = new QLabel(u"CodigoKems:"_s, this);
    Label1->setObjectName(u"Label1"_s);
    EditCodigoKem = new QLineEdit(this);
    EditCodigoKem->setObjectName(u"EditCodigoKem"_s);
    EditCodigoKem->setAccessibleName(u"CodigoKems"_s);
    EditCodigoKem->setMaxLength(9);
    EditCodigoKem->setValidator(
        new QRegularExpressionValidator(QRegularExpression(u"[0-9]{0,9}"_s), EditCodigoKem));
    const look::AcceptCancel pair = look::acceptCancelRow(this);
    QPushButton* SpeedButton1 = pair.accept;
    QPushButton* SpeedButton2 = pair.cancel;

    auto* row = new QHBoxLayout;
    row->addWidget(Label1);
    row->addWidget(EditCodigoKem);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addLayout(pair.row);
    look::applyFocusRing(this);

    connectHandler(SpeedButton1, &QPushButton::clicked, this, &TFormBuscarCodigoKems::SpeedButton1Click);
    connectHandler(SpeedButton2, &QPushButton::clicked, this, &TFormBuscarCodigoKems::SpeedButton2Click);
    // Enter in the code box searches.
    connectHandler(EditCodigoKem, &QLineEdit::returnPressed, this, &TFormBuscarCodigoKems::SpeedButton1Click);
}

void TFormBuscarCodigoKems::SpeedButton1Click()
{
    BuscarPorCodigoKems(EditCodigoKem);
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
    if (codigo->text().size() != 9) {
        dialogs().message(u"El codigo kem no puede tener menos de 9 digitos!!!"_s);
        return;
    }
    TFormBuscarCodigoKems& window = FormBuscarCodigoKems();
    QByteArray answer;
    try {
        answer = PostForm(u"/buscarCodigoKem.php"_s, {u"codigoKem="_s + codigo->text()});
    } catch (const std::exception& e) {
        dialogs().message(QString::fromUtf8(e.what()));
        return;
    }
    if (isNegativo(answer) || isEmptyAnswer(answer)) {
        dialogs().message(u"No se tienen datos de la consulta!!!"_s);
        window.accept();
        return;
    }
    const report::ReportLoad load =
        report::loadReportRows(QByteArrayView(answer), digitalizacionPage().MemDataset1, folderSearchRules());
    if (load.outcome == report::ReportLoad::Outcome::Failed) {
        dialogs().message(load.error);
        return;
    }
    window.accept();
}
