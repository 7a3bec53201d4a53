/*
 * Turns one report's ColumnSizes into row-set columns and load rules from the same table of
 * payroll fields, and allows printing only in certain payroll states. declareColumns must run
 * first: rules maps only the fields the target already declares, so a column left out with size 0
 * is neither declared nor read from the answer.
 */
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
    const QString& name;
    // A member pointer, so sizes.*size reads this field's size for the report at hand.
    int ColumnSizes::*size;
    Fit fit;
    // False for the fields the answer does not carry, so rules never maps them even when they are
    // declared.
    bool key;
};

// In the order a report declares its columns.
const Line kLines[] = {
    {kem, &ColumnSizes::kem, Fit::Whole, true},
    {mes, &ColumnSizes::mes, Fit::Whole, true},
    {dias, &ColumnSizes::dias, Fit::Whole, true},
    {monto, &ColumnSizes::monto, Fit::Whole, true},
    {recibo, &ColumnSizes::recibo, Fit::Whole, true},
    {idPlanilla, &ColumnSizes::idPlanilla, Fit::Whole, true},
    {nombreCompleto, &ColumnSizes::nombreCompleto, Fit::Cut, true},
    {ci, &ColumnSizes::ci, Fit::Whole, true},
    {fechaFinal, &ColumnSizes::fechaFinal, Fit::Cut, true},
    {facultad, &ColumnSizes::facultad, Fit::Cut, true},
    {estadoDetallePlanilla, &ColumnSizes::estadoDetallePlanilla, Fit::Whole, false},
    {cuenta, &ColumnSizes::cuenta, Fit::Whole, true},
    {numeroCheque, &ColumnSizes::numeroCheque, Fit::Whole, true},
    {numeroPlanilla, &ColumnSizes::numeroPlanilla, Fit::Whole, true},
    {fechaTicket, &ColumnSizes::fechaTicket, Fit::Cut, false},
};

}  // namespace

void declareColumns(RowSet& rows, const ColumnSizes& sizes)
{
    for (const Line& line : kLines) {
        const int size = sizes.*line.size;
        const QString& name = line.name;
        // integer (-1) gives an integer column; 0 and any other negative size declare nothing.
        if (size == integer) {
            rows.addIntegerColumn(name);
        } else if (size > 0) {
            rows.addTextColumn(name, size);
            // keepWhole is what makes a too-long value fail the load instead of being cut, as
            // ColumnSizes describes.
            if (line.fit == Fit::Whole)
                rows.keepWhole({name});
        }
    }
}

report::LoadRules rules(const RowSet& target, qint64 montoMin, qint64 montoMax)
{
    report::LoadRules rules;
    for (const Line& line : kLines)
        if (line.key && target.columnIndex(line.name) >= 0)
            rules.keys.emplace_back(line.name, line.name);
    rules.options.preCheck = LoadOptions::PreCheck::None;
    // The staging load forces Clearing::Always, but this value still decides whether "[]" clears
    // the target; WhenNotEmpty keeps the earlier rows.
    rules.options.clearing = LoadOptions::Clearing::WhenNotEmpty;
    if (target.columnIndex(monto) >= 0)
        rules.options.strict = {{monto, montoMin, montoMax}};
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
