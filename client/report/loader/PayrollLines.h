#pragma once

#include "report/loader/ReportLoader.h"

#include <QString>
#include <QtGlobal>

#include <limits>

class RowSet;

// The lines of a payroll as the service answers them for the payroll's reports (cash and
// bank totals, month detail, general list, cheques, tickets, rations): who is paid, how much
// and with which receipt, cheque and account. One place says which keys an answer carries,
// which columns a report keeps of them, how the amount is checked, and in which state a
// payroll may be printed.
namespace payrolllines {

// The names of the lines' fields: the answer's keys and the columns and layout fields of the
// reports that print them.
inline const QString kem = QStringLiteral("kem");
inline const QString mes = QStringLiteral("mes");
inline const QString dias = QStringLiteral("dias");
inline const QString monto = QStringLiteral("monto");
inline const QString recibo = QStringLiteral("recibo");
inline const QString idPlanilla = QStringLiteral("idPlanilla");
inline const QString nombreCompleto = QStringLiteral("nombreCompleto");
inline const QString ci = QStringLiteral("ci");
inline const QString fechaFinal = QStringLiteral("fechaFinal");
inline const QString facultad = QStringLiteral("facultad");
inline const QString estadoDetallePlanilla = QStringLiteral("estadoDetallePlanilla");
inline const QString cuenta = QStringLiteral("cuenta");
inline const QString numeroCheque = QStringLiteral("numeroCheque");
inline const QString numeroPlanilla = QStringLiteral("numeroPlanilla");
inline const QString fechaTicket = QStringLiteral("fechaTicket");

// A size that declares an integer column instead of a text column.
inline constexpr int integer = -1;

// Sizes in bytes of the columns one report keeps of the lines; 0 leaves a column out.
// monto is 0 or integer. Codes, identifiers and numbers fail the load when too long; names,
// dates and faculties are cut. estadoDetallePlanilla and fechaTicket are no keys of the
// answer (a ticket answer adds fechaTicket of its own).
struct ColumnSizes {
    int kem, mes, dias, monto, recibo, idPlanilla, nombreCompleto, ci, fechaFinal, facultad,
        estadoDetallePlanilla, cuenta, numeroCheque, numeroPlanilla, fechaTicket;
};
void declareColumns(RowSet& rows, const ColumnSizes& sizes);

// Reads the keys of the answer whose columns the target declares into the columns of the
// same names. monto, where declared, must be a strict whole number of bolivianos within
// [montoMin, montoMax], checked for every line before any line replaces the rows of an earlier
// payroll; an empty answer leaves those rows as they were.
report::LoadRules rules(const RowSet& target, qint64 montoMin = std::numeric_limits<qint64>::min(),
                        qint64 montoMax = std::numeric_limits<qint64>::max());

// Whether a payroll in this state may be printed: a processed or verified one.
bool printable(const QString& estadoPlanilla);
// The same, and otherwise shows "La planilla no se procesado!!!".
bool processedOrShowMessage(const QString& estadoPlanilla);

}  // namespace payrolllines
