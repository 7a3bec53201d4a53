/*
 * Tests RowSet on its own, with no model or widget. It covers text cut to a size at whole
 * characters, strict integer parsing, column lookup that ignores case, append/post/cancel and the
 * current row, and filters with their case option. It also covers full copies, moving rows out of
 * a staging set and reusing spare arena memory. Two ways of filling a row are checked side by
 * side: setText, and the loaders' NewRowTexts, which writes texts into the row being appended.
 * Change signals are checked too: a Batch scope groups changes into one aboutToReset/reset pair,
 * and an edit of a posted row outside a batch emits only rowChanged for that row.
 */
#include "rows/RowSet.h"

#include <gtest/gtest.h>

#include <memory>

#include <functional>

#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Visible rows walked with first()/next(), one column's texts.
std::vector<QString> walk(RowSet& rows, const char* column)
{
    std::vector<QString> seen;
    // Moves the current row as it goes; when it ends, the current row is the last visible one,
    // because next() past the end stays there.
    for (rows.first(); !rows.eof(); rows.next())
        seen.push_back(rows.text(QString::fromUtf8(column)));
    return seen;
}

void addRow(RowSet& rows, const char* nombre)
{
    // Appends and posts one row with only nombre set; outside a batch, each call is announced on
    // its own when the row is posted.
    rows.append();
    rows.setText(u"nombre", QString::fromUtf8(nombre));
    rows.post();
}

}  // namespace

TEST(RowSet, TextIsCutToWholeCharactersThatFitItsSize)
{
    // size is a limit on the text's UTF-8 bytes, with 0 for none; the longest prefix of whole
    // characters that fits is kept, so "abcdefg" at 5 keeps "abcde".
    struct Case {
        int size;
        const char* in;
        const char* out;
    } cases[] = {
        {5, "abcdefg", "abcde"},
        {5, "abc", "abc"},
        {5, "\xC3\xB1\xC3\xB1\xC3\xB1", "\xC3\xB1\xC3\xB1"},             // ñññ: never half an ñ
        {5, "a\xC3\xB1\xC3\xB1", "a\xC3\xB1\xC3\xB1"},                  // exactly 5 bytes
        {3, "a\xE2\x82\xAC" "b", "a"},                                  // a€b: € does not fit
        {3, "\xF0\x9F\x98\x80", ""},                                    // a 4-byte letter
        {0, "no limit at all", "no limit at all"},
    };
    for (const Case& c : cases) {
        // setText, and the loaders' path for the row being appended, kept the same way
        for (const bool loaderPath : {false, true}) {
            RowSet rows;
            const int column = rows.addTextColumn(u"t"_s, c.size);
            rows.append();
            rows.setText(column, std::string_view("x"));   // the arena has a block to fill
            if (loaderPath) {
                // NewRowTexts writes into the row opened by append; begin() is called for that row
                // before any set.
                RowSet::NewRowTexts texts(rows);
                texts.begin();
                texts.set(column, std::string_view(c.in));
            } else {
                rows.setText(column, std::string_view(c.in));
            }
            rows.post();
            EXPECT_EQ(rows.utf8(0, column), std::string_view(c.out)) << c.in << " in " << c.size << loaderPath;
            // A text cut down to nothing is still stored as an empty text, not as a null.
            EXPECT_FALSE(rows.isNull(0, column));
        }
    }
    // The loaders' path on an integer column behaves as setText.
    RowSet rows;
    const int id = rows.addIntegerColumn(u"id"_s);
    // "+007" is accepted and stored as 7; "x" throws LoadError, and the same row then takes 8, so
    // a failed set leaves the row open for another value.
    for (const char* text : {"+007", "x"}) {
        rows.append();
        RowSet::NewRowTexts texts(rows);
        texts.begin();
        if (std::string_view(text) == "x") {
            EXPECT_THROW(texts.set(id, std::string_view(text)), LoadError);
            texts.set(id, std::string_view("8"));
        } else {
            texts.set(id, std::string_view(text));
        }
        rows.post();
    }
    EXPECT_EQ(rows.utf8(0, id), "7");
    EXPECT_EQ(rows.integer(1, id), 8);
}

TEST(RowSet, LoaderPathKeepsEveryTextAcrossArenaBlocks)
{
    // More text than one block of the arena holds, with empty and long texts between, and the
    // row set's own setText used in between: every text reads back as stored.
    RowSet rows;
    const int name = rows.addTextColumn(u"name"_s, 0);
    const int code = rows.addTextColumn(u"code"_s, 4);
    // Every row's text is different, and its length changes with row % 37.
    const auto textOf = [](int row) { return "row " + std::to_string(row) + std::string(std::size_t(row % 37), 'x'); };
    const int count = 60000;
    {
        // One NewRowTexts spans every row, with begin() called again after each append.
        RowSet::NewRowTexts texts(rows);
        for (int r = 0; r < count; ++r) {
            rows.append();
            texts.begin();
            // The 60 rows with r % 1000 == 999 each take a 300000-byte text of one repeated
            // letter.
            const std::string text = r % 1000 == 999 ? std::string(300000, char('a' + r % 26)) : textOf(r);
            texts.set(name, text);
            // code has size 4, so "ABCDEF" reads back as "ABCD"; every fifth row gets an empty
            // view, which reads back as empty and not as null.
            texts.set(code, r % 5 ? std::string_view("ABCDEF") : std::string_view());
            rows.post();
        }
    }
    // setText on a new row after the loader scope has closed, which must leave every earlier text
    // unchanged.
    rows.append();
    rows.setText(code, std::string_view("LAST"));
    rows.post();
    ASSERT_EQ(rows.rowCount(), count + 1);
    for (int r = 0; r < count; ++r) {
        const std::string text = r % 1000 == 999 ? std::string(300000, char('a' + r % 26)) : textOf(r);
        ASSERT_EQ(rows.utf8(r, name), text) << r;
        ASSERT_EQ(rows.utf8(r, code), r % 5 ? "ABCD" : "") << r;
        ASSERT_FALSE(rows.isNull(r, code));
    }
    EXPECT_EQ(rows.utf8(count, code), "LAST");
}

TEST(RowSet, IntegerColumnTakesStrictDecimalsOnly)
{
    RowSet rows;
    const int column = rows.addIntegerColumn(u"id"_s);
    rows.append();
    rows.setText(column, std::string_view("42"));
    EXPECT_EQ(rows.integer(rows.currentRow(), column), 42);
    // A leading + is accepted and dropped from the stored text; looking the column up as "ID"
    // finds "id".
    rows.setText(column, std::string_view("+7"));
    EXPECT_EQ(rows.text(u"ID"), u"7"_s);
    // The minimum is accepted even though its digits are one past the maximum's.
    rows.setText(column, std::string_view("-9223372036854775808"));
    EXPECT_EQ(rows.integer(rows.currentRow(), column), std::numeric_limits<qint64>::min());
    // An empty text stores a null, not a zero and not an error.
    rows.setText(column, std::string_view(""));
    EXPECT_TRUE(rows.isNull(rows.currentRow(), column));

    rows.setText(column, std::string_view("9223372036854775807"));
    EXPECT_EQ(rows.integer(rows.currentRow(), column), std::numeric_limits<qint64>::max());
    // Leading zeros do not count toward overflow; only the value does.
    rows.setText(column, std::string_view("000000000000000000000042"));   // long, but small
    EXPECT_EQ(rows.text(u"id"), u"42"_s);

    // Rejected: letters, a decimal point, any space, a lone sign, hex, an exponent, and values
    // just past either end of the 64-bit signed range or far beyond it.
    for (const char* bad : {"abc", "1.5", " 1", "1 ", "-", "0x1F", "9223372036854775808", "1e3",
                            "-9223372036854775809", "18446744073709551616", "99999999999999999999"})
        EXPECT_THROW(rows.setText(column, std::string_view(bad)), LoadError) << bad;
}

TEST(RowSet, ColumnsAreFoundWithoutRegardToCaseAndRowsKeepOrder)
{
    RowSet rows;
    rows.addTextColumn(u"nombreCompleto"_s, 20);
    EXPECT_EQ(rows.columnIndex(u"NOMBRECOMPLETO"), 0);
    EXPECT_EQ(rows.columnIndex(u"otro"), -1);
    // An unknown column name throws instead of being ignored.
    EXPECT_THROW(rows.setText(u"otro", u"x"_s), std::invalid_argument);

    EXPECT_TRUE(rows.isEmpty());
    rows.append();
    rows.setText(u"NombreCompleto", u"uno"_s);
    rows.post();
    rows.append();
    rows.setText(0, std::string_view("a medias"));
    rows.cancel();  // the row being built is dropped
    rows.append();
    rows.setText(0, u"dos"_s);
    rows.post();
    // Only posted rows count; the cancelled one left nothing behind.
    EXPECT_EQ(rows.rowCount(), 2);
    EXPECT_EQ(walk(rows, "nombrecompleto"), (std::vector<QString>{u"uno"_s, u"dos"_s}));
    EXPECT_EQ(rows.currentRow(), 1);  // next() past the end stays on the last row
    rows.clear();
    EXPECT_TRUE(rows.isEmpty());
    // An empty set has no current row, so it reports -1, and clear keeps the declared columns.
    EXPECT_EQ(rows.currentRow(), -1);
    EXPECT_EQ(rows.columnCount(), 1);
}

TEST(RowSet, FilterShowsOnlyAcceptedRowsUntilSwitchedOff)
{
    RowSet rows;
    const int nombre = rows.addTextColumn(u"nombre"_s, 50);
    for (const char* n : {"ANA", "Juan", "ANDRES", "mariana"})
        addRow(rows, n);
    // A match that keeps case: ANA and ANDRES contain "AN", while Juan and mariana do not.
    rows.setFilter([nombre](const RowSet& set, int row) {
        return set.utf8(row, nombre).find("AN") != std::string_view::npos;
    });
    EXPECT_EQ(walk(rows, "nombre").size(), 4u);  // installed, not yet on

    rows.setFiltered(true);
    EXPECT_EQ(rows.text(u"nombre"), u"ANA"_s);  // switching on goes to the first visible row
    EXPECT_EQ(walk(rows, "nombre"), (std::vector<QString>{u"ANA"_s, u"ANDRES"_s}));
    addRow(rows, "JUANA");  // rows posted later pass through the filter in force
    addRow(rows, "pedro");
    EXPECT_EQ(walk(rows, "nombre"), (std::vector<QString>{u"ANA"_s, u"ANDRES"_s, u"JUANA"_s}));
    // Row set row 4 (JUANA) is at visible position 2, and a hidden row such as row 1 maps to -1.
    EXPECT_EQ(rows.visibleIndexOf(4), 2);
    EXPECT_EQ(rows.visibleIndexOf(1), -1);

    // Replacing the predicate while the filter is on runs it at once: no row is visible, though
    // all six are still stored.
    rows.setFilter([nombre](const RowSet& set, int row) { return set.utf8(row, nombre) == "nada"; });
    EXPECT_TRUE(rows.isEmpty());
    EXPECT_EQ(rows.rowCount(), 6);

    rows.setFiltered(false);
    EXPECT_EQ(walk(rows, "nombre").size(), 6u);
}

TEST(RowSet, CopyTakesColumnsAndEveryRowAndOwnsItsTexts)
{
    RowSet source;
    source.addTextColumn(u"codigo"_s, 20);
    source.addIntegerColumn(u"cantidad"_s);
    source.addTextColumn(u"largo"_s, 0);
    // Enough rows to fill several arena chunks, and one text too long for a chunk.
    const int count = 60000;
    for (int i = 0; i < count; ++i) {
        source.append();
        source.setText(0, QString::number(i) + u"-ñandú"_s);
        source.setText(1, QString::number(i));
        source.post();
    }
    const std::string longText(600 * 1024, 'x');
    // Only row 7 gets the 600 KiB text; the other rows leave largo null.
    source.setCurrentRow(7);
    source.setText(2, std::string_view(longText));
    source.setFilter([](const RowSet&, int row) { return row % 2 == 0; });
    source.setFiltered(true);  // a copy takes every row, filter or not

    RowSet copy;
    // The copy's own earlier column is replaced by the source's columns.
    copy.addTextColumn(u"viejo"_s, 5);
    copy.copyFrom(source);
    // Clearing the source before the checks shows the copy keeps its texts without the source.
    source.clear();

    ASSERT_EQ(copy.rowCount(), count);
    EXPECT_EQ(copy.columnIndex(u"CANTIDAD"), 1);
    EXPECT_EQ(copy.columnIndex(u"viejo"), -1);
    for (int i : {0, 1, 12345, count - 1}) {
        EXPECT_EQ(copy.text(i, 0), QString::number(i) + u"-ñandú"_s);
        EXPECT_EQ(copy.integer(i, 1), i);
    }
    EXPECT_EQ(copy.utf8(7, 2), longText);
    // Row 8 never had a largo text, and the copy keeps it null.
    EXPECT_TRUE(copy.isNull(8, 2));
}

TEST(RowSet, TakenRowsMoveOverAndTheMemoryOfTheOldOnesIsReused)
{
    auto declare = [](RowSet& rows) {
        rows.addTextColumn(u"codigo"_s, 20);
        rows.addIntegerColumn(u"cantidad"_s);
    };
    // Enough rows for several arena chunks.
    auto fill = [](RowSet& rows, const QString& tag, int count) {
        for (int i = 0; i < count; ++i) {
            rows.append();
            rows.setText(0, tag + QString::number(i));
            rows.setText(1, QString::number(i));
            rows.post();
        }
    };
    RowSet target;
    declare(target);
    // Only even cantidad values pass the filter; value_or(0) counts a null as even.
    target.setFilter([](const RowSet& rows, int row) { return rows.integer(row, 1).value_or(0) % 2 == 0; });
    target.setFiltered(true);
    int resets = 0;
    QObject::connect(&target, &RowSet::reset, [&] { ++resets; });

    for (const QString& tag : {u"primero-"_s, u"segundo-ñ-"_s}) {
        SCOPED_TRACE(tag.toStdString());
        // "primero-" has 8 characters and "segundo-ñ-" has 10, giving 160000 rows and then 200000.
        const int count = tag.size() * 20000;
        RowSet staging;
        declare(staging);
        // The staging set borrows the target's unused memory before it fills up.
        staging.takeSpareMemoryFrom(target);
        fill(staging, tag, count);
        // the target's rows are untouched while the staging fills the memory it lent
        if (target.rowCount() > 0) {
            EXPECT_EQ(target.text(target.rowCount() - 1, 0), u"primero-"_s + QString::number(target.rowCount() - 1));
        }

        resets = 0;
        // Moving the rows emits exactly one reset and leaves the staging set empty.
        target.takeRowsFrom(staging);
        EXPECT_EQ(resets, 1);
        EXPECT_EQ(staging.rowCount(), 0);
        EXPECT_TRUE(staging.isEmpty());
        ASSERT_EQ(target.rowCount(), count);
        for (int i : {0, 1, count / 2, count - 1})
            EXPECT_EQ(target.text(i, 0), tag + QString::number(i));
        EXPECT_EQ(target.visibleCount(), count / 2);   // the filter holds for the new rows
        EXPECT_EQ(target.currentRow(), count - 2);      // the last visible row, as after appending
    }

    RowSet other;
    other.addTextColumn(u"solo"_s, 5);
    // A set whose columns do not match throws, and the target keeps its 200000 rows.
    EXPECT_THROW(target.takeRowsFrom(other), std::invalid_argument);
    EXPECT_EQ(target.rowCount(), 20000 * 10);
}

// A staging copy that took the target's spare memory, and stays empty, lends it on to a
// staging copy of its own (the loader's inside the report loader's).
TEST(RowSet, SpareMemoryPassesThroughAnEmptyStagingCopy)
{
    const auto staged = [](int count) {
        // count rows with codigo set to "x" and cantidad left null.
        auto rows = std::make_unique<RowSet>();
        rows->addTextColumn(u"codigo"_s, 20);
        rows->addIntegerColumn(u"cantidad"_s);
        for (int i = 0; i < count; ++i) {
            rows->append();
            rows->setText(0, std::string_view("x"));
            rows->post();
        }
        return rows;
    };
    RowSet target;
    // addColumnsOf takes the names, types and sizes of another set's columns.
    target.addColumnsOf(*staged(0));
    ASSERT_EQ(target.columnCount(), 2);
    EXPECT_EQ(target.columnType(1), RowSet::ColumnType::Integer);
    EXPECT_EQ(target.columnSize(0), 20);
    target.takeRowsFrom(*staged(5000));
    target.takeRowsFrom(*staged(5000));   // the first rows' cells are now spare
    auto outer = staged(0);
    // outer takes the target's spare memory and adds no rows, so all of it is still free to lend
    // on.
    outer->takeSpareMemoryFrom(target);
    auto inner = staged(0);
    const std::size_t before = inner->allocatedBytes();
    inner->takeSpareMemoryFrom(*outer);
    // 5000 rows × 2 cells × 8 bytes = 80000 bytes must reach inner, which proves the memory passed
    // through outer.
    EXPECT_GE(inner->allocatedBytes(), before + 5000 * 2 * 8);   // two 8-byte cells per row
    // Lending spare memory leaves the target's current 5000 rows in place.
    EXPECT_EQ(target.rowCount(), 5000);
}

TEST(RowSet, ChangesAreAnnouncedOncePerBatch)
{
    RowSet rows;
    rows.addTextColumn(u"nombre"_s, 10);
    int aboutToReset = 0, reset = 0, changed = -1;
    QObject::connect(&rows, &RowSet::aboutToReset, [&] { ++aboutToReset; });
    QObject::connect(&rows, &RowSet::reset, [&] {
        ++reset;
        // Each reset must come after its own aboutToReset, never before it.
        EXPECT_EQ(aboutToReset, reset);
    });
    QObject::connect(&rows, &RowSet::rowChanged, [&](int row) { changed = row; });
    {
        RowSet::Batch batch(rows);
        rows.clear();
        for (const char* n : {"a", "b", "c"})
            addRow(rows, n);
    }
    // A clear and three posts inside one batch give a single reset.
    EXPECT_EQ(reset, 1);
    rows.setCurrentRow(1);
    rows.setText(u"nombre", u"B"_s);  // a posted row edited in place
    // An edit to a posted row outside a batch emits rowChanged for that row and no reset.
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(reset, 1);
}

TEST(RowSet, InPlaceEditsAreOneRowChangeOrPartOfTheBatchReset)
{
    using Edit = std::function<void(RowSet&)>;
    struct Case {
        const char* name;
        Edit edit;
    } cases[] = {
        {"setText", [](RowSet& rows) { rows.setText(u"nombre", u"B"_s); }},
        {"setNull", [](RowSet& rows) { rows.setNull(0); }},
    };
    for (const Case& c : cases) {
        for (const bool batched : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (batched ? " in a batch" : " alone"));
            RowSet rows;
            rows.addTextColumn(u"nombre"_s, 10);
            for (const char* n : {"a", "b"})
                addRow(rows, n);
            rows.setCurrentRow(1);
            int aboutToReset = 0, reset = 0;
            std::vector<int> changed;
            QObject::connect(&rows, &RowSet::aboutToReset, [&] { ++aboutToReset; });
            QObject::connect(&rows, &RowSet::reset, [&] { ++reset; });
            QObject::connect(&rows, &RowSet::rowChanged, [&](int row) {
                // a change inside an announced reset would reach a model between its
                // beginResetModel and endResetModel
                EXPECT_EQ(aboutToReset, reset);
                changed.push_back(row);
            });
            // Inside the batch, nothing is announced until the batch closes; it then emits one
            // aboutToReset/reset pair and no rowChanged.
            if (batched) {
                RowSet::Batch batch(rows);
                c.edit(rows);
                EXPECT_EQ(reset, 0);
            } else {
                c.edit(rows);
            }
            EXPECT_EQ(changed, batched ? std::vector<int>{} : std::vector<int>{1});
            EXPECT_EQ(aboutToReset, batched ? 1 : 0);
            EXPECT_EQ(reset, aboutToReset);
        }
    }
    // the row being built is announced once, when it is posted
    RowSet rows;
    rows.addTextColumn(u"nombre"_s, 10);
    int changes = 0, resets = 0;
    QObject::connect(&rows, &RowSet::rowChanged, [&] { ++changes; });
    QObject::connect(&rows, &RowSet::reset, [&] { ++resets; });
    rows.append();
    rows.setText(0, std::string_view("x"));
    // setNull on the row being built announces nothing either.
    rows.setNull(0);
    EXPECT_EQ(changes + resets, 0);
    rows.post();
    // Posting outside a batch announces the new row with a reset; the later setNull is kept, so
    // the cell reads back as null.
    EXPECT_EQ(resets, 1);
    EXPECT_TRUE(rows.isNull(0, 0));
}

TEST(RowSet, CaseInsensitiveOptionIsHonouredByPredicatesThatTestWithContains)
{
    RowSet rows;
    const int nombre = rows.addTextColumn(u"nombre"_s, 50);
    for (const char* n : {"ANA", "Ana maria", "juan", "mariana", "ÑANDÚ", "ñandú"})
        addRow(rows, n);
    QString needle;
    // contains(row, column, text) follows the row set's case option; a predicate that compares the
    // text itself does not.
    const RowSet::Predicate usesOption = [&](const RowSet& set, int row) {
        return set.contains(row, nombre, needle);
    };
    const RowSet::Predicate exact = [&](const RowSet& set, int row) {
        return set.text(row, nombre).contains(needle);
    };
    struct Case {
        const char* needle;
        bool caseInsensitive;
        bool predicateUsesOption;
        std::vector<QString> shown;
    } cases[] = {
        {"ana", false, true, {u"mariana"_s}},
        {"ana", true, true, {u"ANA"_s, u"Ana maria"_s, u"mariana"_s}},
        {"ana", true, false, {u"mariana"_s}},   // a predicate of its own ignores the option
        {"ñandú", true, true, {u"ÑANDÚ"_s, u"ñandú"_s}},
        {"ñandú", false, true, {u"ñandú"_s}},
        {"", false, true, {u"ANA"_s, u"Ana maria"_s, u"juan"_s, u"mariana"_s, u"ÑANDÚ"_s, u"ñandú"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.needle) + (c.caseInsensitive ? " any case" : " exact case"));
        needle = QString::fromUtf8(c.needle);
        // Filter off, case kept, predicate set, then filter on: every case starts from the same
        // state before its option is applied.
        rows.setFiltered(false);
        rows.setFilterCaseInsensitive(false);
        rows.setFilter(c.predicateUsesOption ? usesOption : exact);
        rows.setFiltered(true);
        rows.setFilterCaseInsensitive(c.caseInsensitive);  // re-evaluates while on
        EXPECT_EQ(rows.isFilterCaseInsensitive(), c.caseInsensitive);
        EXPECT_EQ(walk(rows, "nombre"), c.shown);
    }
}

TEST(RowSet, TextColumnsFromATableKeepItsOrderAndSizes)
{
    RowSet rows;
    const QString codigo = u"codigo"_s;
    // Each TextColumn pairs a name with a size; a QString and a string literal are both accepted
    // as names.
    const RowSet::TextColumn table[] = {{codigo, 3}, {u"nombre", 0}};
    rows.addIntegerColumn(u"id"_s);
    // The table's columns follow id in table order, and a size of 0 is kept as 0.
    rows.addTextColumns(table);
    rows.addTextColumns({{u"glosa", 5}});
    ASSERT_EQ(rows.columnCount(), 4);
    EXPECT_EQ(rows.columnName(1), u"codigo"_s);
    EXPECT_EQ(rows.columnName(2), u"nombre"_s);
    EXPECT_EQ(rows.columnName(3), u"glosa"_s);
    EXPECT_EQ(rows.columnType(1), RowSet::ColumnType::Text);
    EXPECT_EQ(rows.columnSize(1), 3);
    EXPECT_EQ(rows.columnSize(2), 0);
    EXPECT_EQ(rows.columnSize(3), 5);
}

// The memory of rows replaced is kept for a next load of the same size, no more, and given
// back on request.
TEST(RowSet, SpareMemoryKeptAfterTakingRowsIsBoundedByTheNewRows)
{
    const auto staged = [](int count) {
        auto rows = std::make_unique<RowSet>();
        rows->addTextColumn(u"codigo"_s, 20);
        for (int i = 0; i < count; ++i) {
            rows->append();
            rows->setText(0, u"código-"_s + QString::number(i));
            rows->post();
        }
        return rows;
    };
    RowSet target;
    target.addTextColumn(u"codigo"_s, 20);
    // large is the memory of 100000 rows with no spare kept yet.
    target.takeRowsFrom(*staged(100000));
    const std::size_t large = target.allocatedBytes();
    target.takeRowsFrom(*staged(100000));
    // Replacing 100000 rows with another 100000 keeps the old rows' memory as spare, no more than
    // doubling the total.
    EXPECT_LE(target.allocatedBytes(), 2 * large);   // the old rows kept for the next load
    target.takeRowsFrom(*staged(10));
    // Taking 10 rows leaves less than a hundredth of large, because spare memory is kept only up
    // to what the new rows use.
    EXPECT_LT(target.allocatedBytes(), large / 100);  // a short list keeps no large spare
    EXPECT_EQ(target.text(9, 0), u"código-9"_s);

    target.takeRowsFrom(*staged(100000));
    target.takeRowsFrom(*staged(100000));
    // releaseSpareMemory frees the spare kept by the second take, which brings the total back
    // within large while the rows stay.
    target.releaseSpareMemory();
    EXPECT_LE(target.allocatedBytes(), large);
    EXPECT_EQ(target.rowCount(), 100000);
}
