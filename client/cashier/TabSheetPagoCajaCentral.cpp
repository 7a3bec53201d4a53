#include "cashier/TabSheetPagoCajaCentral.h"
#include "ui_TabSheetPagoCajaCentral.h"

#include "backend/PostForm.h"
#include "cashier/CashierFile.h"
#include "cashier/TFormConsultaCaja.h"
#include "rows/DataGrid.h"
#include "rows/RowSet.h"
#include "ui/Dialogs.h"
#include "ui/Guard.h"
#include "ui/Icons.h"
#include "ui/WaitCursor.h"
#include "ui/WindowRegistry.h"

#include <QCursor>  // WaitCursor needs the complete type
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// The payment row set's fields, each named once.
namespace field {
const QString nro = u"nro"_s;
const QString ci = u"ci"_s;
const QString nombreCompleto = u"nombreCompleto"_s;
const QString monto = u"monto"_s;
const QString c1 = u"c1"_s;
const QString c2 = u"c2"_s;
const QString mes = u"mes"_s;
const QString numeroCheque = u"numeroCheque"_s;
const QString numerocheque2 = u"numerocheque2"_s;
} // namespace field

// In grid order, with the size in bytes of each field.
const RowSet::TextColumn kFields[] = {
    {field::nro, 5}, {field::ci, 8},  {field::nombreCompleto, 30}, {field::monto, 7},         {field::c1, 1},
    {field::c2, 2},  {field::mes, 2}, {field::numeroCheque, 4},    {field::numerocheque2, 4},
};

const QString kSinDatos = u"No se tiene datos para procesar!!"_s;
const QString kCaracteres =
    u"No se puede exportar: la lista tiene datos con el carácter \"|\" o con saltos de línea"_s;

// The answer of "/cargarPlanillaParaCaja.php". Rows are numbered in nro; monto must be a
// whole number of hundredths that fits its field (a cut amount would be another amount).
// An empty array empties the list. As each element is copied, numeroCheque goes into
// numerocheque2 too, and an element with members gets the fixed codes c1 and c2.
report::LoadRules paymentRules()
{
    report::LoadRules rules;
    rules.keys = sameNames({"ci", "nombreCompleto", "monto", "mes", "numeroCheque"});
    rules.options.preCheck = LoadOptions::PreCheck::Negativo;
    rules.options.clearing = LoadOptions::Clearing::Always;
    rules.options.rowNumberColumn = field::nro;
    rules.options.strict = {{field::monto}};
    rules.options.alsoInto = {{field::numeroCheque, field::numerocheque2}};
    rules.options.fixed = {{field::c1, u"1"_s}, {field::c2, u"1e"_s}};
    return rules;
}

} // namespace

TabSheetPagoCajaCentral::TabSheetPagoCajaCentral(QWidget* parent)
    : QWidget(parent), rows_(std::make_unique<RowSet>()), ui(new Ui::TabSheetPagoCajaCentral)
{
    rows_->addTextColumns(kFields);
    rows_->keepWhole({field::ci, field::mes, field::numeroCheque, field::numerocheque2});
    rows_->setObjectName(u"MemDataset3"_s);

    ui->setupUi(this);
    ui->ToolButton9->setIcon(programIcon(Image::Exportar));
    ui->ToolButton10->setIcon(programIcon(Image::Buscar));
    ui->ToolButton11->setIcon(programIcon(Image::Volver));

    // The one name is shortened where it must be; the rest are codes and amounts.
    columns_ = GridActions({
        dataColumn(field::nro, u"Nro."_s, -1),
        dataColumn(field::ci, u"CI"_s, -1),
        nameColumn(field::nombreCompleto, u"Nombre Completo"_s, -1),
        dataColumn(field::monto, u"Monto"_s, -1).inHundredths(),
        dataColumn(field::c1, u"C.1"_s, 50),
        dataColumn(field::c2, u"C2"_s, 50),
        dataColumn(field::mes, u"Mes"_s, -1),
        dataColumn(field::numeroCheque, u"Cheque 1"_s, -1),
        dataColumn(field::numerocheque2, u"Cheque 2"_s, -1),
    });
    ui->DBGrid3->setRowSet(rows_.get());
    columns_.attach(ui->DBGrid3, this);
    ui->DBGrid3->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Alternate rows in the system's tool-tip colour.
    QPalette palette = ui->DBGrid3->palette();
    palette.setColor(QPalette::AlternateBase, palette.color(QPalette::ToolTipBase));
    ui->DBGrid3->setPalette(palette);

    connectHandler(ui->ToolButton9, &QToolButton::clicked, this, &TabSheetPagoCajaCentral::ToolButton9Click);
    connectHandler(ui->ToolButton10, &QToolButton::clicked, this, &TabSheetPagoCajaCentral::ToolButton10Click);
    connectHandler(ui->ToolButton11, &QToolButton::clicked, this, &TabSheetPagoCajaCentral::ToolButton11Click);
}

TabSheetPagoCajaCentral::~TabSheetPagoCajaCentral()
{
    delete ui;
}

RowSet& TabSheetPagoCajaCentral::MemDataset3() const { return *rows_; }

void TabSheetPagoCajaCentral::showTotal(qint64 hundredths)
{
    ui->Edit10->setText(cashierTotalText(hundredths));
}

// Export: every row, in grid order, to the file the cashier chooses. The file is replaced
// only once it is written whole; a failure to write it reaches the general error handler.
void TabSheetPagoCajaCentral::ToolButton9Click()
{
    RowSet& rows = *rows_;
    rows.first();
    if (rows.isEmpty()) {
        dialogs().message(kSinDatos);
        return;
    }
    if (!fitsCashierFile(rows)) {
        dialogs().message(kCaracteres);
        return;
    }
    const QString path = dialogs().saveFile(QString(), QString(), QString());
    if (path.isEmpty())
        return;
    WaitCursor wait;
    writeFileWhole(path, cashierFileBytes(rows));
}

void TabSheetPagoCajaCentral::ToolButton10Click()
{
    TFormConsultaCaja& query = FormConsultaCaja();
    query.clearGestion();
    dialogs().showModal(&query);
}

void TabSheetPagoCajaCentral::ToolButton11Click()
{
    if (QWidget* main = windowRegistry().mainWindow())
        main->close();
    else
        window()->close();
}

PaymentLoad loadPayments(const std::function<QByteArray()>& request, RowSet& rows)
{
    PaymentLoad result;
    result.load = report::loadReportRows(request, rows, paymentRules());
    // monto fits 7 bytes, so that no list the row set can hold overflows the sum.
    if (result.load.loaded())
        result.total = result.load.sums.front().value_or(0);
    return result;
}

TabSheetPagoCajaCentral& cashierPage()
{
    return windowRegistry().instance<TabSheetPagoCajaCentral>();
}

void CargarPlanillaParaCaja()
{
    TFormConsultaCaja& query = FormConsultaCaja();
    TabSheetPagoCajaCentral& page = cashierPage();
    RowSet& rows = page.MemDataset3();
    const QStringList fields{u"mes="_s + query.mesSeleccionado(), u"gestion="_s + query.gestion()};
    PaymentLoad payments;
    {
        WaitCursor wait;
        payments = loadPayments([&] { return PostForm(u"/cargarPlanillaParaCaja.php"_s, fields); }, rows);
    }
    const report::ReportLoad& load = payments.load;
    switch (load.outcome) {
    case report::ReportLoad::Outcome::Failed:
        // The query window stays open; the list and its total stay as they were.
        dialogs().message(load.error);
        return;
    case report::ReportLoad::Outcome::Refused:
        dialogs().message(u"No se tienen datos de la consulta!!!"_s);
        break;
    case report::ReportLoad::Outcome::Empty:
        page.showTotal(0);   // the list was emptied
        break;
    case report::ReportLoad::Outcome::Loaded:
        page.showTotal(payments.total);
        break;
    }
    query.accept();
}
