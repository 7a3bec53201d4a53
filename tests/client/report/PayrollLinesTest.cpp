/*
 * Tests how payroll lines are loaded from a JSON answer into a RowSet. declareColumns creates the
 * columns from a ColumnSizes list, in which a size of 0 means no column and integer marks a
 * checked whole-number column. rules(rows) then derives the load rules from the columns that were
 * declared, and loadReportRows fills the rows from a JSON array under those rules. The cases check
 * where each key lands, how amounts and codes are rejected and names cut, which keys a narrower
 * report reads, that an empty answer keeps earlier rows, and which payroll states may print.
 */
#include "report/loader/PayrollLines.h"
#include "report/loader/ReportLoader.h"
#include "rows/RowSet.h"
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Qt::StringLiterals;
using Outcome = report::ReportLoad::Outcome;
using payrolllines::integer;

namespace {

// Every column of the lines, codes 4 bytes and names 8, so that a long value shows how it fits.
const payrolllines::ColumnSizes allColumns{4, 4, 4, integer, 4, integer, 8, 4, 8, 8, 4, 4, 4, 4, 8};
// A report that keeps only who, the days and the receipt (no amount).
const payrolllines::ColumnSizes fewColumns{4, 4, 4, 0, 4, 0, 8, 4, 0, 0, 0, 0, 0, 0, 0};

// One line with all thirteen keys; monto and the name given.
QByteArray line(const char* monto, const char* nombre = "ANA")
{
    // The values are spliced into the JSON as they are, so callers pass text that needs no
    // escaping.
    return QByteArray(R"({"kem":"K1","mes":"9","dias":"20","monto":")") + monto + R"(","recibo":"R1",)"
        + R"("nombreCompleto":")" + nombre + R"(","ci":"C1","fechaFinal":"2024-12-31","facultad":"FCE",)"
        + R"("idPlanilla":"2","cuenta":"A1","numeroCheque":"7","numeroPlanilla":"3"})";
}

// Wraps one object in a JSON array, the shape loadReportRows reads.
QByteArray answer(const QByteArray& one)
{
    return '[' + one + ']';
}

}  // namespace

// The column sizes cut values to fit: fechaFinal "2024-12-31" is 10 characters in an 8-byte column
// and keeps "2024-12-". estadoDetallePlanilla and fechaTicket have columns but no key in the line,
// so they stay empty.
TEST(PayrollLines, EveryKeyOfTheAnswerLandsInItsColumn)
{
    RowSet rows;
    payrolllines::declareColumns(rows, allColumns);
    const report::ReportLoad load = report::loadReportRows(answer(line("150")), rows, payrolllines::rules(rows));
    ASSERT_EQ(load.outcome, Outcome::Loaded) << load.error.toStdString();
    const std::pair<const char16_t*, const char*> expected[] = {
        {u"kem", "K1"},  {u"mes", "9"},  {u"dias", "20"}, {u"monto", "150"}, {u"recibo", "R1"},
        {u"idPlanilla", "2"}, {u"nombreCompleto", "ANA"}, {u"ci", "C1"}, {u"fechaFinal", "2024-12-"},
        {u"facultad", "FCE"}, {u"cuenta", "A1"}, {u"numeroCheque", "7"}, {u"numeroPlanilla", "3"},
        {u"estadoDetallePlanilla", ""}, {u"fechaTicket", ""},
    };
    for (const auto& [column, text] : expected)
        EXPECT_EQ(rows.text(0, rows.columnIndex(column)), QString::fromUtf8(text)) << QString::fromUtf16(column).toStdString();
}

TEST(PayrollLines, AmountsAndCodesAreCheckedNamesAreCut)
{
    struct Case {
        const char* name;
        QByteArray line;
        qint64 montoMax;
        Outcome outcome;
        // Left null, the case does not check the name, as for lines that fail or whose name is not
        // at issue.
        const char* nombreAfter = nullptr;   // the name as kept, when the line loads
    };
    const qint64 any = std::numeric_limits<qint64>::max();
    // With the bound at int's maximum, 2147483648 is one past it and fails. With the qint64
    // maximum as the bound, the same amount loads.
    const qint64 int32 = std::numeric_limits<int>::max();
    const Case cases[] = {
        {"whole amount", line("150"), any, Outcome::Loaded, "ANA"},
        {"negative amount", line("-5"), any, Outcome::Loaded},
        {"decimal amount", line("150.50"), any, Outcome::Failed},
        {"amount with blanks", line(" 150"), any, Outcome::Failed},
        {"empty amount", line(""), any, Outcome::Failed},
        {"amount past 32 bits where they are the bound", line("2147483648"), int32, Outcome::Failed},
        {"amount past 32 bits without bound", line("2147483648"), any, Outcome::Loaded},
        {"long name is cut", line("1", "ANA MARIA DE LOS ANGELES"), any, Outcome::Loaded, "ANA MARI"},
        {"long code fails", QByteArray(line("1")).replace(R"("kem":"K1")", R"("kem":"K12345")"), any, Outcome::Failed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RowSet rows;
        payrolllines::declareColumns(rows, allColumns);
        const report::ReportLoad load = report::loadReportRows(
            answer(c.line), rows, payrolllines::rules(rows, std::numeric_limits<qint64>::min(), c.montoMax));
        EXPECT_EQ(load.outcome, c.outcome) << load.error.toStdString();
        if (c.nombreAfter) {
            EXPECT_EQ(rows.text(0, rows.columnIndex(u"nombreCompleto")), QString::fromUtf8(c.nombreAfter));
        }
    }
}

TEST(PayrollLines, AReportReadsOnlyTheKeysOfItsColumns)
{
    RowSet rows;
    payrolllines::declareColumns(rows, fewColumns);
    const report::LoadRules rules = payrolllines::rules(rows);
    QStringList keys;
    // The keys come out in column order and only for columns of nonzero size, so monto, idPlanilla
    // and every column after ci are not read.
    for (const auto& [member, column] : rules.keys)
        keys << member;
    EXPECT_EQ(keys, (QStringList{u"kem"_s, u"mes"_s, u"dias"_s, u"recibo"_s, u"nombreCompleto"_s, u"ci"_s}));
    // No integer column was declared, so no amount is checked, and even "no es monto" loads.
    EXPECT_TRUE(rules.options.strict.empty());
    // The whole answer loads: the keys it has no column for are passed over, monto unchecked.
    const report::ReportLoad load = report::loadReportRows(answer(line("no es monto")), rows, rules);
    ASSERT_EQ(load.outcome, Outcome::Loaded) << load.error.toStdString();
    EXPECT_EQ(rows.text(0, rows.columnIndex(u"recibo")), u"R1"_s);
}

TEST(PayrollLines, AnEmptyAnswerKeepsTheLinesOfTheEarlierPayroll)
{
    RowSet rows;
    payrolllines::declareColumns(rows, allColumns);
    ASSERT_TRUE(report::loadReportRows(answer(line("150")), rows, payrolllines::rules(rows)).loaded());
    // The answer "[]" reports Empty and leaves the row loaded earlier in place.
    EXPECT_EQ(report::loadReportRows(QByteArray("[]"), rows, payrolllines::rules(rows)).outcome, Outcome::Empty);
    EXPECT_EQ(rows.rowCount(), 1);
}

TEST(PayrollLines, OnlyAProcessedOrVerifiedPayrollPrints)
{
    // Only the exact upper-case states print, so "procesado" and the empty state are refused.
    const std::pair<const char*, bool> states[] = {
        {"PROCESADO", true}, {"VERIFICADO", true}, {"REGISTRADO", false},
        {"ANULADO", false},  {"procesado", false}, {"", false},
    };
    for (const auto& [state, printable] : states) {
        SCOPED_TRACE(state);
        // The dialogs are created anew in each iteration, so messages() only holds what this state
        // produced.
        ScriptedDialogs dialogs;
        EXPECT_EQ(payrolllines::printable(QString::fromUtf8(state)), printable);
        EXPECT_EQ(payrolllines::processedOrShowMessage(QString::fromUtf8(state)), printable);
        // At most one message is expected for the two calls, so only processedOrShowMessage may
        // show it; printable itself must stay silent.
        EXPECT_EQ(dialogs.messages(), printable ? QStringList{} : QStringList{u"La planilla no se procesado!!!"_s});
    }
}
