#include "report/loader/PayrollLines.h"

#include "rows/RowSet.h"
#include "ui/Dialogs.h"

using namespace Qt::StringLiterals;

namespace payrolllines {

namespace {

enum class Fit { Cut, Whole };

// One column of the lines: its name, its size in ColumnSizes, whether a value too long for it
// fails the load, and whether the answer carries it.
struct Line {
    QLatin1StringView name;
    int ColumnSizes::*size;
    Fit fit;
    bool key;
};

// In the order a report declares its columns.
constexpr Line kLines[] = {
    {"kem"_L1, &ColumnSizes::kem, Fit::Whole, true},
    {"mes"_L1, &ColumnSizes::mes, Fit::Whole, true},
    {"dias"_L1, &ColumnSizes::dias, Fit::Whole, true},
    {"monto"_L1, &ColumnSizes::monto, Fit::Whole, true},
    {"recibo"_L1, &ColumnSizes::recibo, Fit::Whole, true},
    {"idPlanilla"_L1, &ColumnSizes::idPlanilla, Fit::Whole, true},
    {"nombreCompleto"_L1, &ColumnSizes::nombreCompleto, Fit::Cut, true},
    {"ci"_L1, &ColumnSizes::ci, Fit::Whole, true},
    {"fechaFinal"_L1, &ColumnSizes::fechaFinal, Fit::Cut, true},
    {"facultad"_L1, &ColumnSizes::facultad, Fit::Cut, true},
    {"estadoDetallePlanilla"_L1, &ColumnSizes::estadoDetallePlanilla, Fit::Whole, false},
    {"cuenta"_L1, &ColumnSizes::cuenta, Fit::Whole, true},
    {"numeroCheque"_L1, &ColumnSizes::numeroCheque, Fit::Whole, true},
    {"numeroPlanilla"_L1, &ColumnSizes::numeroPlanilla, Fit::Whole, true},
    {"fechaTicket"_L1, &ColumnSizes::fechaTicket, Fit::Cut, false},
};

const QString kMonto = u"monto"_s;

}  // namespace

void declareColumns(RowSet& rows, const ColumnSizes& sizes)
{
    for (const Line& line : kLines) {
        const int size = sizes.*line.size;
        const QString name(line.name);
        if (size == integer) {
            rows.addIntegerColumn(name);
        } else if (size > 0) {
            rows.addTextColumn(name, size);
            if (line.fit == Fit::Whole)
                rows.keepWhole({name});
        }
    }
}

report::LoadRules rules(const RowSet& target, qint64 montoMin, qint64 montoMax)
{
    report::LoadRules rules;
    for (const Line& line : kLines)
        if (line.key && target.columnIndex(QString(line.name)) >= 0)
            rules.keys.emplace_back(QString(line.name), QString(line.name));
    rules.options.preCheck = LoadOptions::PreCheck::None;
    rules.options.clearing = LoadOptions::Clearing::WhenNotEmpty;
    if (target.columnIndex(kMonto) >= 0)
        rules.options.strict = {{kMonto, montoMin, montoMax}};
    return rules;
}

bool printable(const QString& estadoPlanilla)
{
    return estadoPlanilla == u"PROCESADO" || estadoPlanilla == u"VERIFICADO";
}

bool processedOrShowMessage(const QString& estadoPlanilla)
{
    if (printable(estadoPlanilla))
        return true;
    dialogs().message(u"La planilla no se procesado!!!"_s);
    return false;
}

}  // namespace payrolllines
