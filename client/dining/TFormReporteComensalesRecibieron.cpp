/*
 * Asks for a date range and loads the diners who received their product in it into the dining hall
 * page's row set. Its accept button calls BuscarComensalesRecibieronProducto, which checks both
 * pickers and posts the range. A negativo answer gets a message; any other answer is loaded under
 * comensalLoad, a failed load is rethrown, and success closes the window. The window and the
 * target row set both come from the window registry, so the search writes straight into the page's
 * MemDatasetComedor.
 */
#include "dining/TFormReporteComensalesRecibieron.h"
#include "ui_TFormReporteComensalesRecibieron.h"

#include "backend/Answers.h"
#include "backend/PostForm.h"
#include "dining/TabSheet1Comedor.h"
#include "report/loader/ReportLoader.h"
#include "ui/DatePicker.h"
#include "ui/Dialogs.h"
#include "ui/FailureWays.h"
#include "ui/Guard.h"
#include "ui/Look.h"
#include "ui/WindowRegistry.h"

#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// A list replaces the rows, also an empty one: the page shows what this range holds.
const report::LoadRules& comensalLoad()
{
    // Built once on first use and shared by every search; the keys and the row-number column come
    // from the page, so they follow its field table.
    static const report::LoadRules rules = [] {
        report::LoadRules r;
        r.keys = dinerKeys();
        // No precheck because BuscarComensalesRecibieronProducto tests for negativo itself before
        // loading.
        r.options.preCheck = LoadOptions::PreCheck::None;
        r.options.clearing = LoadOptions::Clearing::Always;
        r.options.rowNumberColumn = dinerRowNumberColumn();
        return r;
    }();
    return rules;
}

}  // namespace

TFormReporteComensalesRecibieron::TFormReporteComensalesRecibieron(QWidget* parent)
    : QDialog(parent), ui(new Ui::TFormReporteComensalesRecibieron)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    ui->setupUi(this);
    for (DatePicker* picker : {ui->DateTimePicker1, ui->DateTimePicker2})
        picker->setDate(QDate(2022, 11, 24));
    look::styleAcceptCancel(ui->SpeedButton1, ui->SpeedButton2);
    look::applyFocusRing(this);

    connectHandler(ui->SpeedButton1, &QPushButton::clicked, this,
                   &TFormReporteComensalesRecibieron::SpeedButton1Click);
    connectHandler(ui->SpeedButton2, &QPushButton::clicked, this,
                   &TFormReporteComensalesRecibieron::SpeedButton2Click);
}

TFormReporteComensalesRecibieron::~TFormReporteComensalesRecibieron()
{
    delete ui;
}

bool TFormReporteComensalesRecibieron::datesAreValid() const
{
    return ::datesAreValid({ui->DateTimePicker1, ui->DateTimePicker2});
}

// The range goes out as chosen; the service answers for it whatever its order.
QStringList TFormReporteComensalesRecibieron::formFields() const
{
    return {u"fechaInicial="_s + ui->DateTimePicker1->date().toString(u"yyyy-MM-dd"_s),
            u"fechaFinal="_s + ui->DateTimePicker2->date().toString(u"yyyy-MM-dd"_s)};
}

void TFormReporteComensalesRecibieron::SpeedButton1Click()
{
    BuscarComensalesRecibieronProducto();
}

void TFormReporteComensalesRecibieron::SpeedButton2Click()
{
    close();
}

TFormReporteComensalesRecibieron& FormReporteComensalesRecibieron()
{
    return windowRegistry().instance<TFormReporteComensalesRecibieron>();
}

void BuscarComensalesRecibieronProducto()
{
    TFormReporteComensalesRecibieron& form = FormReporteComensalesRecibieron();
    if (!form.datesAreValid())
        return;
    const QByteArray answer =
        toGeneralHandler([&] { return PostForm(u"/verificarConeccion.php"_s, form.formFields()); });
    // Only negativo is tested here; the window stays open so the user can change the range.
    if (isNegativo(answer)) {
        dialogs().message(u"No se tiene registros de la consulta!!!!"_s);
        return;
    }
    // A failed load keeps the rows the page showed.
    const report::ReportLoad load =
        report::loadReportRows(QByteArrayView(answer), diningPage().MemDatasetComedor, comensalLoad());
    // Rethrowing passes the stored failure to whatever guards the click, and the window stays open
    // because close is never reached.
    if (load.outcome == report::ReportLoad::Outcome::Failed)
        std::rethrow_exception(load.failure);
    // Closed only after a load that did not fail, so the page already shows the new rows.
    form.close();
}
