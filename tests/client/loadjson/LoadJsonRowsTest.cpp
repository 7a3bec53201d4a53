/*
 * Tests LoadJsonRows, which turns a JSON answer into rows of a RowSet. Each test prepares a set
 * with known columns and usually one old row, loads an answer, then compares the dumped rows, the
 * outcome, the element count, the sums, the error text and the number of reset signals with fixed
 * expectations. A table of cases drives the first test. Later tests cover row numbering, memory
 * reuse, refusals, number text, error choice, strict sums and extra columns. The last test
 * requires LoadJsonRows and LoadJsonRowsWholeParse to leave the same result for every answer,
 * including thousands of randomly edited ones.
 */
#include "backend/LoadJsonRows.h"
#include "rows/RowSet.h"

#include <gtest/gtest.h>
#include <simdjson.h>

#include <limits>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using Pre = LoadOptions::PreCheck;
using Clear = LoadOptions::Clearing;

// Each row printed as its cells joined by "|", a null cell as "~".
std::vector<std::string> dump(const RowSet& rows)
{
    // A null cell prints as "~" and an empty text prints as nothing, so the two stay apart: a row
    // holding only ci "1" dumps as "~|1|~|~", and one with an empty nombre and ci dumps as
    // "||~|~".
    std::vector<std::string> out;
    for (int r = 0; r < rows.rowCount(); ++r) {
        std::string line;
        for (int c = 0; c < rows.columnCount(); ++c) {
            if (c)
                line += '|';
            line += rows.isNull(r, c) ? std::string("~") : std::string(rows.utf8(r, c));
        }
        out.push_back(line);
    }
    return out;
}

// Columns nombre (text 12), ci (text 20), edad (integer), nro (text 10), holding one old row.
void prepare(RowSet& rows)
{
    // The widths are in bytes and a cut keeps whole letters. "ñandúaaññ" is 13 bytes in nombre
    // (12), so the case table expects "ñandúaañ", which is 11 bytes; adding the next two-byte ñ
    // would give 13.
    rows.addTextColumn(u"nombre"_s, 12);
    rows.addTextColumn(u"ci"_s, 20);
    rows.addIntegerColumn(u"edad"_s);
    rows.addTextColumn(u"nro"_s, 10);
    // The one old row has only nombre set, which is why untouched reads "viejo|~|~|~".
    rows.append();
    rows.setText(u"nombre", u"viejo"_s);
    rows.post();
}

// "ci" appears twice: the first pair wins. Column names are given in another case.
const KeyMap keyMap = {{u"nombre"_s, u"NOMBRE"_s}, {u"ci"_s, u"ci"_s}, {u"edad"_s, u"Edad"_s},
                       {u"ci"_s, u"nombre"_s}, {u"apodo"_s, u"nombre"_s}};

// The dump of prepare's old row. Cases expect it whenever a load must leave the set as it found
// it.
const std::vector<std::string> untouched = {"viejo|~|~|~"};

// One table entry. When fails is set, a LoadError is expected and outcome is not checked, but rows
// is still compared.
struct Case {
    const char* name;
    std::string answer;
    LoadOptions options;
    bool fails;
    std::vector<std::string> rows;   // what the row set holds afterwards
    // Loaded unless a pre-check is meant to stop the load before any parsing.
    LoadOutcome outcome = LoadOutcome::Loaded;
};

// The third argument names the row-number column. An empty name leaves no column numbered, as the
// nro column in the plain cases shows. "NRO" numbers the nro column too, so the lookup ignores
// case.
LoadOptions with(Pre pre, Clear clear = Clear::Always, QString number = {})
{
    return LoadOptions{pre, clear, std::move(number)};
}

std::vector<Case> cases()
{
    // Default options have no pre-check, since "negativo" then fails to parse, and no row-number
    // column.
    const LoadOptions plain;
    // The cases follow these rules. ci maps to ci, not to nombre, because the first pair in the
    // key map wins. Null, objects and arrays become the empty text, and an empty text in the
    // integer column edad is null. A member named twice keeps its later value. A parse failure
    // leaves the old row, but a value that a column refuses keeps the rows loaded before it.
    return {
        {"strings, integers, members in any order",
         R"([{"nombre":"Ana","ci":12,"edad":"7"},{"edad":-3,"ci":"x y","nombre":"Bo"}])", plain, false,
         {"Ana|12|7|~", "Bo|x y|-3|~"}},
        {"null, object and array are the empty text",
         R"([{"nombre":null,"ci":{"a":1},"edad":null},{"nombre":[1,2],"ci":[]}])", plain, false,
         {"||~|~", "||~|~"}},  // an empty text makes an integer column null
        {"numbers keep their own text",
         R"([{"nombre":1.5,"ci":1e300},{"nombre":-0,"ci":18446744073709551615},)"
         R"({"nombre":-0.0,"ci":-9223372036854775808},{"nombre":0.1,"ci":1.0}])",
         plain, false,
         {"1.5|1e300|~|~", "-0|18446744073709551615|~|~", "-0.0|-9223372036854775808|~|~", "0.1|1.0|~|~"}},
        {"a number that needs its own text after rows were built: one reset, every row once",
         R"([{"ci":"a","edad":1},{"ci":"b","nombre":2.50},{"ci":"c"}])", with(Pre::None, Clear::Always, u"nro"_s),
         false, {"~|a|1|1", "2.50|b|~|2", "~|c|~|3"}},
        {"a number in a member the key map does not copy is not looked at",
         R"([{"ci":"a","otro":2.50}])", plain, false, {"~|a|~|~"}},
        {"numbers beyond the parser's range keep their own decimal text",
         R"([{"nombre":"a\"1","ci":99999999999999999999,"edad":-42},{"ci":-1e400,"nombre":"[2]"}])",
         plain, false, {"a\"1|99999999999999999999|-42|~", "[2]|-1e400|~|~"}},
        {"a bad number still fails", R"([{"ci":99999999999999999999,"edad":1-2}])", plain, true, untouched},
        {"true and false", R"([{"nombre":true,"ci":false}])", plain, false, {"True|False|~|~"}},
        {"unknown members ignored, missing ones stay null",
         R"([{"otro":"x","ci":"1"},{}])", plain, false, {"~|1|~|~", "~|~|~|~"}},
        {"duplicate members: the later one is set last",
         R"([{"apodo":"primero","nombre":"segundo"}])", plain, false, {"segundo|~|~|~"}},
        {"a text is cut to whole letters", R"([{"nombre":"ñandúaaññ"}])", plain, false,
         {"ñandúaañ|~|~|~"}},
        {"\\u0000 inside a string is kept", "[{\"nombre\":\"a\\u0000b\"}]", plain, false,
         {std::string("a\0b|~|~|~", 9)}},
        {"an element that is not an object is an empty row", R"([5,{"ci":"1"}])",
         with(Pre::None, Clear::Always, u"NRO"_s), false, {"~|~|~|1", "~|1|~|2"}},
        {"row numbers 1, 2, 3", R"([{"ci":"a"},{"ci":"b"},{"ci":"c"}])",
         with(Pre::None, Clear::Always, u"nro"_s), false, {"~|a|~|1", "~|b|~|2", "~|c|~|3"}},
        {"[] clears when clearing always", "[]", with(Pre::None, Clear::Always), false, {}},
        {"[] keeps the old rows when clearing only for rows", " [ ] ",
         with(Pre::None, Clear::WhenNotEmpty), false, untouched},
        {"rows replace the old ones under either clearing", R"([{"ci":"1"}])",
         with(Pre::None, Clear::WhenNotEmpty), false, {"~|1|~|~"}},
        {"integer column refuses a word; earlier rows stay, the failing row goes",
         R"([{"edad":"1"},{"nombre":"medio","edad":"abc"},{"edad":"3"}])", plain, true, {"~|~|1|~"}},
        {"integer column refuses a fraction", R"([{"edad":2.5}])", plain, true, {}},
        {"pre-check negativo stops", "negativo", with(Pre::Negativo), false, untouched,
         LoadOutcome::StoppedByPreCheck},
        {"pre-check negativo or empty stops on empty", "", with(Pre::NegativoOrEmpty), false,
         untouched, LoadOutcome::StoppedByPreCheck},
        {"empty answer under the negativo-only pre-check fails to parse", "", with(Pre::Negativo),
         true, untouched},
        {"negativo without a pre-check fails to parse", "negativo", plain, true, untouched},
        {"negativo and a line break is not negativo", "negativo\n", with(Pre::NegativoOrEmpty), true,
         untouched},
        {"a top level that is not an array fails", R"({"nombre":"x"})", plain, true, untouched},
        {"truncated JSON fails", R"([{"nombre":"x"},)", plain, true, untouched},
        {"invalid UTF-8 fails", "[{\"nombre\":\"\xC3\x28\"}]", plain, true, untouched},
        {"a raw control character fails", "[{\"nombre\":\"a\tb\"}]", plain, true, untouched},
        {"deep nesting fails", "[" + std::string(5000, '[') + std::string(5000, ']') + "]", plain,
         true, untouched},
    };
}

}  // namespace

// Each case starts from a fresh prepared set, so a failure cannot carry into the next case.
TEST(LoadJsonRows, Cases)
{
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        RowSet rows;
        prepare(rows);
        int resets = 0;
        // Counts reset signals so the test can check that a load emits at most one.
        QObject::connect(&rows, &RowSet::reset, [&] { ++resets; });
        std::optional<LoadResult> result;
        // A failing case still falls through to the row comparison, which pins down what a refused
        // load leaves behind.
        if (c.fails) {
            EXPECT_THROW(LoadJsonRows(QByteArrayView(c.answer.data(), qsizetype(c.answer.size())),
                                      rows, keyMap, c.options), LoadError);
        } else {
            result = LoadJsonRows(QByteArrayView(c.answer.data(), qsizetype(c.answer.size())), rows,
                                  keyMap, c.options);
            EXPECT_EQ(result->outcome, c.outcome);
        }
        EXPECT_EQ(dump(rows), c.rows);
        EXPECT_LE(resets, 1);  // a load is one reset of the views, never one per row
        // No row may be left in editing state after a load, even after a throw.
        EXPECT_FALSE(rows.isEditing());
    }
}

// Expects elements to count the array's elements, and the current row to be the last loaded row
// (index 1) rather than the first.
TEST(LoadJsonRows, CountsElementsAndLeavesTheLastRowCurrent)
{
    RowSet rows;
    prepare(rows);
    const LoadResult result = LoadJsonRows(R"([{"ci":"a"},{"ci":"b"}])", rows, keyMap);
    EXPECT_EQ(result.elements, 2);
    EXPECT_EQ(rows.currentRow(), 1);
    EXPECT_EQ(rows.text(u"ci"), u"b"_s);
}

// 1234 empty objects make nro pass from 9 to 10, 99 to 100 and 999 to 1000. Row r must hold r + 1,
// so row 0 holds "1" and row 1233 holds "1234", which fits nro's width of 10.
TEST(LoadJsonRows, NumbersRowsFromOneAcrossEveryCarry)
{
    std::string answer = "[";
    for (int i = 0; i < 1234; ++i)
        answer += i ? ",{}" : "{}";
    answer += "]";
    RowSet rows;
    prepare(rows);
    LoadJsonRows(QByteArrayView(answer.data(), qsizetype(answer.size())), rows, keyMap,
                 with(Pre::None, Clear::Always, u"nro"_s));
    ASSERT_EQ(rows.rowCount(), 1234);
    // Column 3 is nro, the fourth column that prepare adds.
    for (int r = 0; r < rows.rowCount(); ++r)
        ASSERT_EQ(rows.utf8(r, 3), std::to_string(r + 1));
}

// A reload fills the memory the rows already hold, and after a load the rows hold no more
// than the new rows need: the usual answer (one pass) and one the whole parse reads.
TEST(LoadJsonRows, AReloadReusesTheRowsMemoryAndAShorterListGivesItBack)
{
    // Element i has ci set to 1000000 + i followed by "-ñandú". For i = 0 that is "1000000-ñandú",
    // 15 bytes, so every value fits ci's 20 bytes and none is cut.
    const auto answer = [](int count, const char* extra) {
        std::string text = "[";
        for (int i = 0; i < count; ++i)
            text += (i ? ",{\"ci\":\"" : "{\"ci\":\"") + std::to_string(1000000 + i) + "-ñandú\"" + extra + "}";
        return text + "]";
    };
    for (const char* extra : {"", R"(,"otro":[1])"}) {   // the second is not flat: the whole parse reads it
        SCOPED_TRACE(*extra ? "whole parse" : "one pass");
        RowSet rows;
        prepare(rows);
        const std::string large = answer(60000, extra);
        const auto load = [&](const std::string& text) {
            LoadJsonRows(QByteArrayView(text.data(), qsizetype(text.size())), rows, keyMap);
        };
        load(large);
        // The memory after the first large load is the bound for the second, identical load.
        const std::size_t loaded = rows.allocatedBytes();
        load(large);
        EXPECT_LE(rows.allocatedBytes(), loaded);
        ASSERT_EQ(rows.rowCount(), 60000);
        EXPECT_EQ(rows.text(59999, 1), u"1059999-ñandú"_s);

        load(answer(100, extra));
        // After 100 rows the set must hold less than a twentieth of what 60000 rows took, so a
        // shorter load gives memory back.
        EXPECT_LT(rows.allocatedBytes(), loaded / 20);
        EXPECT_EQ(rows.text(99, 1), u"1000099-ñandú"_s);
    }
}

// Three refusals: an answer one byte over maxAnswerBytes, a key map naming a column the set lacks,
// and a row-number column it lacks. The final dump shows that none of them touches the old row.
TEST(LoadJsonRows, RefusesAnOversizedAnswerAndAKeyMapWithoutItsColumn)
{
    RowSet rows;
    prepare(rows);
    // The padded answer is a valid empty array, so only its size can cause the refusal.
    QByteArray huge(maxAnswerBytes + 1, ' ');
    huge[0] = '[';
    huge[huge.size() - 1] = ']';
    EXPECT_THROW(LoadJsonRows(huge, rows, keyMap), LoadError);
    EXPECT_THROW(LoadJsonRows("[]", rows, {{u"x"_s, u"noExiste"_s}}), LoadError);
    EXPECT_THROW(LoadJsonRows("[]", rows, keyMap, with(Pre::None, Clear::Always, u"nada"_s)), LoadError);
    EXPECT_EQ(dump(rows), untouched);
}

TEST(LoadJsonRows, SameNamesMapsEachMemberToItsNamesake)
{
    EXPECT_EQ(sameNames({"idPlanilla", "mes"}),
              (KeyMap{{u"idPlanilla"_s, u"idPlanilla"_s}, {u"mes"_s, u"mes"_s}}));
}

// A number's text is its JSON text, whether the answer parses at once or only once every
// number is read as a string (because another number is beyond the parser's range).
TEST(LoadJsonRows, ANumberKeepsItsOwnJsonText)
{
    // Several forms would change if read as a double and printed again, such as "1E+05", "-0.0",
    // "100000.0" and the 30-digit integer. Each must come back byte for byte.
    const char* numbers[] = {"12.50", "100000.0", "0.0001", "1e5", "1E+05", "-2.5e-3", "0", "-0",
                             "0.0", "-0.0", "7", "-42", "3.14159265358979323846",
                             "18446744073709551615", "123456789012345678901234567890", "1e400",
                             "4.9e-325"};
    for (const char* number : numbers) {
        // In the second pass member m gets 1e999. Only column n is checked, so the test is about
        // the path taken, not about m.
        for (const bool outOfRange : {false, true}) {
            SCOPED_TRACE(std::string(number) + (outOfRange ? " beside a number beyond range" : ""));
            const std::string answer = std::string(R"([{"n":)") + number +
                                       (outOfRange ? R"(,"m":1e999})" : "}") + "]";
            RowSet rows;
            // A width of 0 sets no length limit, which the 30-digit number needs.
            rows.addTextColumn(u"n"_s, 0);
            rows.addTextColumn(u"m"_s, 0);
            LoadJsonRows(QByteArrayView(answer.data(), qsizetype(answer.size())), rows,
                         sameNames({"n", "m"}));
            ASSERT_EQ(rows.rowCount(), 1);
            EXPECT_EQ(rows.utf8(0, 0), std::string_view(number));
        }
    }
}

// When an answer fails only once its numbers are read as strings, the error shown is the one
// that stopped that reading, not the number error of the first.
TEST(LoadJsonRows, ReportsTheErrorThatStoppedTheLoad)
{
    // first is checked against a plain simdjson DOM parse, which makes sure each answer really
    // meets that error before the load does.
    struct Case {
        std::string answer;
        simdjson::error_code first;     // what a plain parse stops at
        simdjson::error_code reported;
    } cases[] = {
        {R"([{"ci":1e400},{"ci":tru}])", simdjson::NUMBER_ERROR, simdjson::T_ATOM_ERROR},
        {R"([{"ci":99999999999999999999},{"ci":nul}])", simdjson::NUMBER_ERROR, simdjson::N_ATOM_ERROR},
        {R"([{"ci":1e400},{"ci":fals}])", simdjson::NUMBER_ERROR, simdjson::F_ATOM_ERROR},
        {R"([{"ci":tru},{"ci":1e400}])", simdjson::T_ATOM_ERROR, simdjson::T_ATOM_ERROR},
    };
    // the texts tell those errors apart, in Spanish
    EXPECT_EQ(jsonErrorText(simdjson::NUMBER_ERROR), "La respuesta del servidor no es JSON válido: tiene un número que no se puede leer");
    // In the last case "tru" comes before 1e400, so the first error and the reported one are the
    // same atom error.
    EXPECT_EQ(jsonErrorText(simdjson::T_ATOM_ERROR), "La respuesta del servidor no es JSON válido: tiene un valor true mal escrito");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        simdjson::dom::parser parser;
        ASSERT_EQ(parser.parse(c.answer).error(), c.first);
        RowSet rows;
        prepare(rows);
        try {
            LoadJsonRows(QByteArrayView(c.answer.data(), qsizetype(c.answer.size())), rows, keyMap);
            ADD_FAILURE() << "loaded";
        } catch (const LoadError& e) {
            // The thrown message must match jsonErrorText exactly, and that function takes the
            // error code as an int.
            EXPECT_EQ(std::string(e.what()), jsonErrorText(int(c.reported)));
        }
        // These answers fail on syntax after a first element that is fine. The old row still
        // stays, unlike the refused-integer case in the table, where earlier rows are kept.
        EXPECT_EQ(dump(rows), untouched);
    }
}

// Strict columns are checked as they are read and summed over the rows loaded.
TEST(LoadJsonRows, SumsStrictColumnsOverTheRowsLoaded)
{
    // Adding 1 to the largest qint64 overflows, so the expected sum is nullopt while both values
    // are still stored.
    const qint64 big = std::numeric_limits<qint64>::max();
    struct Case {
        const char* name;
        std::string answer;
        std::vector<std::optional<qint64>> sums;
        std::vector<std::string> montos;   // the column as stored
    } cases[] = {
        {"canonical, signed, zero-led and missing values",
         R"([{"monto":"1500"},{"monto":"-7"},{"x":1},{"monto":"+0042"},{"monto":"0"}])",
         {1535}, {"1500", "-7", "~", "42", "0"}},
        {"a repeated member counts once, as the value kept", R"([{"monto":"5","monto":"9"}])", {9}, {"9"}},
        {"a sum beyond 64 bits has no value",
         R"([{"monto":")" + std::to_string(big) + R"("},{"monto":"1"}])", {std::nullopt},
         {std::to_string(big), "1"}},
        {"no rows", "[]", {0}, {}},
    };
    // The strict column is named "MONTO" but matches "monto", so this lookup also ignores case.
    // The first case sums 1500 - 7 + 42 + 0 = 1535; the member-less element adds nothing and
    // "+0042" is stored as "42".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RowSet rows;
        rows.addTextColumn(u"monto"_s, 0);
        LoadOptions options;
        options.strict = {{u"MONTO"_s}};
        const QByteArrayView answer(c.answer.data(), qsizetype(c.answer.size()));
        const LoadResult result = LoadJsonRows(answer, rows, sameNames({"monto"}), options);
        EXPECT_EQ(result.sums, c.sums);
        EXPECT_EQ(dump(rows), c.montos);
    }

    // Numbers needing their own text make the loader walk twice: the sum is of the second walk.
    RowSet rows;
    // Unlike a plain text column, a strict column stores its canonical form. The JSON -0 is stored
    // as "0", and 40 + 2 + 0 = 42 is counted once even though the loader walks twice.
    rows.addTextColumn(u"monto"_s, 0);
    LoadOptions options;
    options.strict = {{u"monto"_s}};
    const std::string answer = R"([{"monto":40},{"monto":2},{"monto":-0}])";
    const LoadResult result = LoadJsonRows(QByteArrayView(answer.data(), qsizetype(answer.size())), rows,
                                           sameNames({"monto"}), options);
    EXPECT_EQ(result.sums, std::vector<std::optional<qint64>>{42});
    EXPECT_EQ(dump(rows), (std::vector<std::string>{"40", "2", "0"}));
}

// Texts stored besides the key map's as each element is copied: a member's text into a second
// column, and fixed texts for every element that has a member of any name.
TEST(LoadJsonRows, StoresSecondColumnsAndFixedTextsAsItCopies)
{
    // The widths force cuts. The copy of cheque "1001" into copia (3) becomes "100". "ñandú"
    // becomes "ñand" (5 bytes) in cheque (6) and "ña" (3 bytes) in copia. C2 matches c2, whose
    // width 2 holds "1e" exactly.
    RowSet rows;
    rows.addTextColumn(u"cheque"_s, 6);
    rows.addTextColumn(u"copia"_s, 3);
    rows.addTextColumn(u"c2"_s, 2);
    rows.addTextColumn(u"monto"_s, 0);
    rows.addTextColumn(u"otro"_s, 0);
    LoadOptions options;
    options.strict = {{u"monto"_s}};
    // monto's second column otro receives the canonical "5" rather than "+05", so the copy is
    // taken after the strict check.
    options.alsoInto = {{u"cheque"_s, u"copia"_s}, {u"monto"_s, u"otro"_s}};
    options.fixed = {{u"C2"_s, u"1e"_s}};
    const KeyMap keys = sameNames({"cheque", "monto"});
    const std::string elements =
        R"({"cheque":"1001","monto":"+05"},{"x":1},{},7,{"cheque":"ñandú"},{"cheque":null})";
    // {"x":1} has only a member outside the key map, yet it gets the fixed "1e". {} and 7 get
    // nothing. The null cheque gives the empty text in both cheque and copia.
    std::vector<std::string> expected = {"1001|100|1e|5|5", "~|~|1e|~|~", "~|~|~|~|~",
                                         "~|~|~|~|~", "ñand|ña|1e|~|~", "||1e|~|~"};
    // A small answer, and one large enough for the row set to make room for its texts first
    // (the fixed text is then kept once for all rows).
    for (const bool large : {false, true}) {
        SCOPED_TRACE(large ? "large" : "small");
        // The large answer adds one element whose only member is a 5000-byte "x". It gets the
        // fixed text and nothing else, so one more expected row is appended.
        const std::string answer =
            "[" + elements + (large ? R"(,{"x":")" + std::string(5000, 'x') + R"("}])" : "]");
        if (large)
            expected.push_back("~|~|1e|~|~");
        // The same rows receive both loads, so the large load must replace the small one's rows.
        LoadJsonRows(QByteArrayView(answer.data(), qsizetype(answer.size())), rows, keys, options);
        EXPECT_EQ(dump(rows), expected);
    }

    // Even "[]" is refused when an alsoInto member is missing from the key map ("numero") or its
    // column does not exist ("nada").
    for (const auto& [member, column] : {std::pair{u"numero"_s, u"copia"_s}, {u"cheque"_s, u"nada"_s}}) {
        LoadOptions wrong;
        wrong.alsoInto = {{member, column}};
        EXPECT_THROW(LoadJsonRows("[]", rows, keys, wrong), LoadError) << member.toStdString();
    }
}

namespace {

// Everything a load leaves behind, to compare the one-pass read with the whole parse.
struct Outcome {
    // An empty string means the load returned. Otherwise it holds the LoadError message.
    std::string error;   // empty: loaded
    LoadOutcome outcome = LoadOutcome::Loaded;
    int elements = 0;
    std::vector<std::optional<qint64>> sums;
    std::vector<std::string> rows;
    int current = -1;
    int visible = 0;
    int resets = 0;
    // The defaulted comparison covers every field, so a difference in sums, visible count or
    // resets fails as well as one in rows.
    bool operator==(const Outcome&) const = default;
};

// Printed only in assertion messages. The outcome and sums are not printed.
std::ostream& operator<<(std::ostream& out, const Outcome& o)
{
    out << "error '" << o.error << "' elements " << o.elements << " current " << o.current << " visible "
        << o.visible << " resets " << o.resets << " rows";
    for (const std::string& row : o.rows)
        out << " [" << row << "]";
    return out;
}

using Loader = LoadResult (*)(QByteArrayView, RowSet&, const KeyMap&, const LoadOptions&);

// A row set with text, unlimited, integer, strict, second and fixed columns, holding one old
// row; filtered on request (rows whose "a" is not "x").
void prepareWithOldRow(RowSet& rows, bool filtered)
{
    // Columns, in order: a (5 bytes), b with no limit, n integer, m strict (6), a2 for the copy of
    // a (3), f for the fixed text (2), nro for row numbers (4).
    rows.addTextColumn(u"a"_s, 5);
    rows.addTextColumn(u"b"_s, 0);
    rows.addIntegerColumn(u"n"_s);
    rows.addTextColumn(u"m"_s, 6);
    rows.addTextColumn(u"a2"_s, 3);
    rows.addTextColumn(u"f"_s, 2);
    rows.addTextColumn(u"nro"_s, 4);
    rows.append();
    rows.setText(u"a", u"viejo"_s);
    rows.post();
    if (filtered) {
        // The filter hides rows whose column a is exactly "x", so visibleCount can differ from
        // rowCount after a load.
        rows.setFilter([](const RowSet& set, int row) { return set.utf8(row, 0) != "x"; });
        rows.setFiltered(true);
    }
}

// Loads the answer into the row set of prepareWithOldRow.
Outcome loadWith(Loader load, std::string_view answer, bool filtered, bool allOrNothing)
{
    RowSet rows;
    prepareWithOldRow(rows, filtered);
    Outcome out;
    QObject::connect(&rows, &RowSet::reset, [&] { ++out.resets; });
    // Like the first key map, this one repeats a member name ("a") with a second column. It also
    // maps the escaped name ñ, so escaped member names must match it.
    const KeyMap keys = {{u"a"_s, u"a"_s}, {u"b"_s, u"b"_s}, {u"n"_s, u"n"_s}, {u"m"_s, u"m"_s},
                         {u"\u00f1"_s, u"b"_s}, {u"a"_s, u"b"_s}};
    LoadOptions options;
    options.rowNumberColumn = u"nro"_s;
    // Values of m are bounded to -1000 through 1000000, and the column holds at most six bytes.
    options.strict = {{u"m"_s, -1000, 1000000}};
    options.alsoInto = {{u"a"_s, u"a2"_s}};
    options.fixed = {{u"f"_s, u"1e"_s}};
    options.allOrNothing = allOrNothing;
    // The error is caught rather than failing the test, so the rows, current row and visible count
    // after a failure are compared too.
    try {
        const LoadResult result = load(QByteArrayView(answer.data(), qsizetype(answer.size())), rows, keys, options);
        out.outcome = result.outcome;
        out.elements = result.elements;
        out.sums = result.sums;
    } catch (const LoadError& e) {
        out.error = e.what();
    }
    out.rows = dump(rows);
    out.current = rows.currentRow();
    out.visible = rows.visibleCount();
    return out;
}

// The same for both ways of reading, with and without allOrNothing; with it, a failure leaves
// the old row as it was.
void expectSameLoad(std::string_view answer)
{
    for (const bool filtered : {false, true}) {
        for (const bool allOrNothing : {false, true}) {
            // Both loaders run on fresh sets built the same way, so any difference comes from the
            // way they read.
            const Outcome whole = loadWith(LoadJsonRowsWholeParse, answer, filtered, allOrNothing);
            const Outcome either = loadWith(LoadJsonRows, answer, filtered, allOrNothing);
            ASSERT_EQ(either, whole) << "answer: " << answer << (filtered ? " (filtered)" : "")
                                     << (allOrNothing ? " (all or nothing)" : "");
            // With allOrNothing, a failed load must equal a freshly prepared set and emit no reset
            // at all.
            if (allOrNothing && !either.error.empty()) {
                RowSet old;
                prepareWithOldRow(old, filtered);
                ASSERT_EQ(either.rows, dump(old)) << "answer: " << answer;
                ASSERT_EQ(either.resets, 0) << "answer: " << answer;
            }
        }
    }
}

}  // namespace

// The one-pass read must give, for every answer, exactly what the whole parse gives: the same
// rows, current row, sums and resets, or the same error with the rows left as the whole parse
// leaves them.
TEST(LoadJsonRows, OnePassReadAgreesWithTheWholeParse)
{
    // The valid answer mixes every kind of element: non-object values, nested arrays in an unknown
    // member, escapes including a surrogate pair, a repeated member, the escaped ñ member, and
    // strict values with a sign and leading zero.
    const std::string valid =
        R"([{"a":"x","b":"uno","n":"7","m":"1500"},{"a":"ñandú","b":"dos\n","n":-3,"m":"+042"},)"
        R"({"m":"-7","x":[1,{"y":2}],"a":null},{},5,"s",true,null,{"b":"a\"b\\c\u00d1\ud83d\ude00"},)"
        R"({"\u00f1":"eñe","a":"x","a":"y"},{"n":0,"b":false,"m":"0"}])";
    // These answers cover malformed numbers and atoms, broken structure, trailing content after
    // the array, bad escapes, raw control bytes, invalid UTF-8, a leading and a trailing extra
    // byte, refused strict values, refusals after earlier rows, and one past the largest 64-bit
    // integer for n.
    const std::string answers[] = {
        valid,
        R"([{"a":"x"}])",
        " \t\r\n[ { \"a\" : \"x\" , \"b\" : 12 } , { } ] \n",
        R"([{"a":"x"},{"a":"y"}])",
        R"([{"a":1},{"a":-0},{"a":0},{"a":-12},{"a":123456789012345678},{"a":1234567890123456789}])",
        R"([{"b":12.50},{"b":1e5},{"b":99999999999999999999},{"b":-1e400}])",
        R"([{"b":01}])", R"([{"b":1.}])", R"([{"b":-}])", R"([{"b":--1}])", R"([{"b":1x}])", R"([{"b":+1}])",
        R"([{"b":tru}])", R"([{"b":truex}])", R"([{"b":nul}])", R"([{"b":nulll}])", R"([{"b":fals}])",
        R"([tru])", R"([1 2])", R"([{"a":1 x}])", R"([{"a":"x" "y"}])", R"([{"a" "x"}])", R"([{"a":}])",
        R"([{:"x"}])", R"([{"a" "x" "y"}])", R"([{"a":"x","b" 1 2}])", R"([{"a":"x" "b":"y"}])",
        R"([{"a":"x"} {"a":"y"}])", R"([{"a":"x":"b":"y"}])", R"([{"a":"x"]"b":"y"}])", R"([{"a":"x","b"}])", R"([{"a":"x"},"b":"y"])",
        R"([{"a":"x",}])", R"([{,"a":"x"}])", R"([{"a":"x"]})", R"([{"a":"x"}}])",
        R"([{"a":"x"}{"a":"y"}])", R"([,])", R"([{"a":"x"},])", R"([{"a":"x"}]])", R"([{"a":"x"}] x)",
        R"([{"a":"x"}] [])", R"([{"a":"x"})", R"({"a":"x"})", R"("x")", "5", "[]", " [ ] ", "",
        R"([{"a":"x"}],)", R"([[1]])", R"([{"a":[]}])", R"([{"a":{}}])",
        R"([{"b":"\x"}])", R"([{"b":"\u12"}])", R"([{"b":"\ud800"}])", R"([{"b\u":"x"}])",
        R"([{"\u0061":"escaped name"}])", R"([{"a\"":"x"}])",
        "[{\"b\":\"a\x01\"}]", "[{\"b\":\"\xC3\x28\"}]", "[{\"b\":\"x\"\x01}]", "[{\"b\":1\x01}]",
        "\xEF\xBB\xBF[{\"a\":\"x\"}]", "[{\"a\":\"x\"}]\x00",
        R"([{"m":"12x"}])", R"([{"m":"2000000"}])", R"([{"m":"1234567"}])", R"([{"m":""}])",
        R"([{"a":"x"},{"m":"bad"},{"a":"y"}])", R"([{"a":"x"},{"n":"word"},{"a":"y"}])",
        R"([{"a":"x"},{"n":"word"},tru])", R"([{"a":"x"},{"m":"bad"},{"a":"y"})",
        R"([{"n":"9223372036854775808"}])",
    };
    for (const std::string& answer : answers)
        expectSameLoad(answer);

    // Every answer a few edits away from a valid one: bytes changed, removed or repeated.
    std::mt19937 random(11);
    // The alphabet holds JSON punctuation, digits, the letters of true, false and null, plus a
    // control byte and a non-ASCII byte. This makes edits likely to hit the readers' decision
    // points.
    const std::string alphabet = "[]{}:,\"\\ -0123456789.eEtrufalsn\x01\xC3xa";
    for (int round = 0; round < 3000; ++round) {
        std::string answer = valid;
        // Each round applies one to three edits to a fresh copy of the valid answer.
        const int edits = 1 + int(random() % 3);
        for (int e = 0; e < edits; ++e) {
            // at is always a valid index because the string is kept non-empty below.
            const std::size_t at = random() % answer.size();
            switch (random() % 3) {
            case 0:
                answer[at] = alphabet[random() % alphabet.size()];
                break;
            case 1:
                // Removes one to three bytes. std::string::erase stops at the end, so an erase
                // near the end removes fewer.
                answer.erase(at, 1 + random() % 3);
                break;
            default:
                // Repeats one to four bytes in place. substr also stops at the end of the string.
                answer.insert(at, answer.substr(at, 1 + random() % 4));
                break;
            }
            // Refilling an emptied answer keeps the next random() % answer.size() from dividing by
            // zero.
            if (answer.empty())
                answer = "[";
        }
        expectSameLoad(answer);
    }
}
