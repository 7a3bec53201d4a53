/*
 * Tests report::loadReportRows, which converts a JSON answer into a RowSet and replaces the
 * earlier rows only when every row converted. Each case starts from a RowSet holding one earlier
 * row and loads an answer under the given rules. It then checks the outcome, the rows left behind,
 * that at most one reset was emitted, and the failure text and exception. It also checks what a
 * LoadedRows preview built from the load sees. The second test covers the overload that takes a
 * request callable, whose exception becomes a failed load.
 */
#include "report/loader/ReportLoader.h"
#include "rows/RowSet.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;
using Outcome = report::ReportLoad::Outcome;

namespace {

// Each row as its cells joined by "|", a null cell as "~".
std::vector<std::string> dump(const report::RowSource& rows, int fields)
{
    std::vector<std::string> out;
    for (int r = 0; r < rows.rowCount(); ++r) {
        std::string line;
        for (int c = 0; c < fields; ++c)
            line += (c ? "|" : "") + rows.text(r, c).toStdString();
        out.push_back(line);
    }
    return out;
}

// Reads the RowSet directly as UTF-8 and writes ~ for null, so a null cell is told apart from an
// empty text.
std::vector<std::string> dump(const RowSet& rows)
{
    std::vector<std::string> out;
    for (int r = 0; r < rows.rowCount(); ++r) {
        std::string line;
        for (int c = 0; c < rows.columnCount(); ++c)
            line += (c ? "|" : "") + (rows.isNull(r, c) ? std::string("~") : std::string(rows.utf8(r, c)));
        out.push_back(line);
    }
    return out;
}

// kem (a code of 4 bytes, kept whole), monto (integer, an amount within 32 bits), total
// (money as text, 7 bytes), dias (text 3, an ordinary text), holding the row of an earlier
// request.
void prepare(RowSet& rows)
{
    rows.addTextColumn(u"kem"_s, 4);
    rows.addIntegerColumn(u"monto"_s);
    rows.addTextColumn(u"total"_s, 7);
    rows.addTextColumn(u"dias"_s, 3);
    rows.keepWhole({u"kem"});
    rows.append();
    rows.setText(u"kem", u"OLD"_s);
    rows.setText(u"monto", u"9"_s);
    rows.post();
}

// What dump gives for the row prepare leaves: total and dias were never set, so they are null.
const std::vector<std::string> earlier = {"OLD|9|~|~"};

// By default negativo is taken as a refusal before parsing, and an answer of [] keeps the earlier
// rows.
report::LoadRules rules(LoadOptions::PreCheck pre = LoadOptions::PreCheck::Negativo,
                            LoadOptions::Clearing clearing = LoadOptions::Clearing::WhenNotEmpty)
{
    report::LoadRules s;
    s.keys = sameNames({"kem", "monto", "total", "dias"});
    s.options.preCheck = pre;
    s.options.clearing = clearing;
    // monto is strict within 32-bit bounds, so 2147483648 fails. total is strict with no bounds,
    // so it must be an integer and fit its 7 bytes rather than be cut.
    s.options.strict = {{u"monto"_s, -2147483648LL, 2147483647LL}, {u"total"_s}};
    return s;
}

}  // namespace

TEST(ReportLoader, ReplacesRowsOnlyWhenTheWholeAnswerConverted)
{
    using Pre = LoadOptions::PreCheck;
    using Clear = LoadOptions::Clearing;
    // Traced through the first case: total 0015000 is stored as 15000 and +250 as 250, and monto
    // -0 becomes 0. dias 12345 is cut to 123, its 3 bytes, the unknown key otro is ignored and
    // missing keys leave null cells. AÑO fits kem's 4 bytes, while AÑOS needs 5 and fails.
    struct Case {
        const char* name;
        std::string answer;
        report::LoadRules rules;
        Outcome outcome;
        std::vector<std::string> rowsAfter;
        std::string error;   // Failed: a part of the failure's text
    } cases[] = {
        {"good answer: strict columns as decimal text, codes whole, ordinary texts cut",
         R"([{"kem":"A1","monto":"1500","total":"0015000","dias":"30"},)"
         R"({"kem":"B234","monto":"-7","total":"+250","dias":"12345","otro":"x"},{"kem":"C"},)"
         R"({"kem":"AÑO","monto":"-0","total":"0","dias":"7"},{"kem":"0012"}])",
         rules(), Outcome::Loaded, {"A1|1500|15000|30", "B234|-7|250|123", "C|~|~|~", "AÑO|0|0|7", "0012|~|~|~"}, ""},
        {"[] keeps the earlier rows under clearing for rows only", "[]", rules(), Outcome::Empty,
         earlier, ""},
        {"[] clears under clearing always", " [ ] ", rules(Pre::Negativo, Clear::Always),
         Outcome::Empty, {}, ""},
        {"negativo is a refusal", "negativo", rules(), Outcome::Refused, earlier, ""},
        {"an empty answer under the pre-check for it", "", rules(Pre::NegativoOrEmpty),
         Outcome::Empty, earlier, ""},
        {"negativo without a pre-check is not JSON", "negativo", rules(Pre::None), Outcome::Failed,
         earlier, ""},
        {"not JSON", "<html>error</html>", rules(), Outcome::Failed, earlier, ""},
        {"a bad integer in the second row", R"([{"kem":"A","monto":"1"},{"kem":"B","monto":"1.5"}])",
         rules(), Outcome::Failed, earlier, "\"1.5\" no es un número entero válido"},
        {"an empty amount", R"([{"kem":"A","monto":""}])", rules(), Outcome::Failed, earlier,
         "\"\" no es un número entero válido"},
        {"an amount beyond its bound", R"([{"kem":"A","monto":"2147483648"}])", rules(),
         Outcome::Failed, earlier, "\"2147483648\" no es un número entero válido"},
        {"an over-long money text fails instead of being cut",
         R"([{"kem":"A","total":"1234567"},{"kem":"B","total":"12345678"}])", rules(), Outcome::Failed,
         earlier, "\"12345678\" no cabe en la columna total (7 bytes)"},
        {"an over-long code fails instead of being cut",
         R"([{"kem":"A1"},{"kem":"B2345","dias":"1"}])", rules(), Outcome::Failed, earlier,
         "\"B2345\" no cabe en la columna kem (4 bytes)"},
        {"a code one byte too long through a character of two bytes", R"([{"kem":"AÑOS"}])", rules(),
         Outcome::Failed, earlier, "\"AÑOS\" no cabe en la columna kem (4 bytes)"},
        {"an over-long code given as a JSON number", R"([{"kem":12345}])", rules(), Outcome::Failed,
         earlier, "\"12345\" no cabe en la columna kem (4 bytes)"},
        {"money text that is no number", R"([{"total":"12,50"}])", rules(), Outcome::Failed, earlier,
         "\"12,50\" no es un número entero válido"},
        {"a non-strict integer column still refuses words", R"([{"kem":"A","monto":"1"}])",
         [] { auto s = rules(); s.options.strict = {{u"total"_s}}; s.keys = {{u"kem"_s, u"monto"_s}}; return s; }(),
         Outcome::Failed, earlier, "\"A\" no es un número entero válido"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RowSet rows;
        prepare(rows);
        int resets = 0;
        // Counts reset signals, since a load may reset the rows at most once.
        QObject::connect(&rows, &RowSet::reset, [&] { ++resets; });
        const report::ReportLoad load = report::loadReportRows(
            QByteArrayView(c.answer.data(), qsizetype(c.answer.size())), rows, c.rules);
        EXPECT_EQ(load.outcome, c.outcome);
        EXPECT_EQ(dump(rows), c.rowsAfter);
        EXPECT_LE(resets, 1);
        if (c.outcome == Outcome::Failed) {
            EXPECT_FALSE(load.error.isEmpty());
            EXPECT_NE(load.error.toStdString().find(c.error), std::string::npos) << load.error.toStdString();
            // The load keeps the exception itself, and a conversion failure rethrows as LoadError.
            EXPECT_THROW(std::rethrow_exception(load.failure), LoadError);
        }
        // The preview is given the loaded rows, or none: never the rows of the earlier request.
        const report::LoadedRows preview(load, rows);
        std::vector<std::string> previewed;   // a report reads a null cell as an empty text
        // Only a Loaded outcome shows rows; Empty, Refused and Failed show none, even while the
        // earlier row is still in the RowSet.
        if (load.loaded())
            for (std::string line : c.rowsAfter) {
                // Drops the ~ null markers, so C|~|~|~ is expected as C|||.
                std::erase(line, '~');
                previewed.push_back(line);
            }
        EXPECT_EQ(dump(preview, 4), previewed);
        // load.rows counts the converted rows when loaded and is zero otherwise.
        EXPECT_EQ(load.rows, load.loaded() ? int(c.rowsAfter.size()) : 0);
        // Field lookup ignores case: TOTAL finds total, the third column, at index 2.
        EXPECT_EQ(preview.fieldIndex(u"TOTAL"_s), 2);
    }
}

TEST(ReportLoader, ARequestThatFailsIsAFailedLoadWithItsText)
{
    RowSet rows;
    prepare(rows);
    int requests = 0;
    const report::ReportLoad refused = report::loadReportRows(
        [&]() -> QByteArray {
            ++requests;
            throw std::runtime_error("Failed to connect to 127.0.0.1 port 9: Connection refused");
        },
        rows, rules());
    // The request runs exactly once. Its std::runtime_error becomes a Failed load carrying the
    // exception's text and the exception itself, not a LoadError.
    EXPECT_EQ(requests, 1);
    EXPECT_EQ(refused.outcome, Outcome::Failed);
    EXPECT_EQ(refused.error, u"Failed to connect to 127.0.0.1 port 9: Connection refused"_s);
    EXPECT_THROW(std::rethrow_exception(refused.failure), std::runtime_error);
    // The failed request leaves the earlier row, and the successful load that follows replaces it.
    EXPECT_EQ(dump(rows), earlier);

    const report::ReportLoad loaded = report::loadReportRows(
        [] { return QByteArray(R"([{"kem":"N","monto":"5"}])"); }, rows, rules());
    EXPECT_TRUE(loaded.loaded());
    EXPECT_EQ(dump(rows), (std::vector<std::string>{"N|5|~|~"}));
}
